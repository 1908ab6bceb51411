// Option strings and the script list (to be written).
#include "driver/options.h"
