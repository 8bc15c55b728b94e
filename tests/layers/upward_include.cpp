// A format that includes another format's header: the text table's layer
// sees huf and base below it, never po beside it, so this must not build.
#include "vellicord/HufCsv/IdField.h"
#include "vellicord/po/Catalog.h"
