/* z */
/* b */
#include
