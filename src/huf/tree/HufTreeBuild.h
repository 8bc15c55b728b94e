// The node table as a function of the code unit counts alone. Two builders
// give the same table: the literal one follows the original quadratic
// procedure step by step and is kept as the reference the fast one is
// checked against; the fast one is what the converter uses.
#pragma once

#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/tree/CodeUnitCounts.h"

namespace vellicord::huf {

// One leaf per counted code unit, in ascending order of code unit.
HufNodeTable leavesInSymbolOrder(const CodeUnitCounts& counted);

// Reorders the leaves exactly as the quadratic ordering pass would, in
// O(n log n) plus the cost of the rotations it implies.
void orderLeaves(HufNodeTable& leaves);

HufNodeTable buildNodeTable(const CodeUnitCounts& counted);
HufNodeTable buildNodeTableLiteral(const CodeUnitCounts& counted);

}  // namespace vellicord::huf
