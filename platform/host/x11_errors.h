// Keeps a failed X request from ending the program: Xlib's own handler
// prints the error and exits, so nothing the user has would be saved.
#pragma once

#include <functional>
#include <string>

namespace os2::host {

// Installs, once per process, a handler for failed X requests on every
// connection (SDL's and the platform's own). It reports each failure as one
// line to the sink (standard error unless set) and returns, so the program
// goes on. Installed before SDL opens its display, SDL's handler passes on to
// it.
void installX11ErrorHandler();

// Where the lines go; an empty function puts them back on standard error.
void setX11ErrorSink(std::function<void(const std::string&)> sink);

// The number of failed requests reported so far.
unsigned long x11ErrorCount();

}  // namespace os2::host
