// Instantiates one part of the callback rows.
#include "script/callbacks/RowImpl.h"

KVL_ROWS_PART(0)
