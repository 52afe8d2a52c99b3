// Linked into each Windows program: the standard streams start in binary
// mode, so that messages and piped data carry the same bytes as on other
// platforms, line feeds unchanged.  It runs before main, so no driver
// needs to know.
#include <cstdio>

#include <fcntl.h>
#include <io.h>

__attribute__((constructor)) static void binary_standard_streams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
