/* a */
#include <dos.h>
