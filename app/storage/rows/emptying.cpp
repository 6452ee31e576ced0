#include "app/storage/rows/emptying.h"
