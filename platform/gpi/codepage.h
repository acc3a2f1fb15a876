// Code page tables: the program's text is bytes in code page 850.
#pragma once

namespace os2::gpi {

// Code page 0 means the default, 850.
char32_t toUnicode(unsigned char byte, unsigned codePage);
bool isSupportedCodePage(unsigned codePage);

}  // namespace os2::gpi
