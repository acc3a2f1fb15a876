/* --help and --version: answered before the program starts, as the first
 * argument only; everything else on the command line keeps its meaning. */
#include "shell.h"

#include <stdio.h>
#include <string.h>

// Answers the two information switches on standard output and tells main through the result
// whether to end at once. InfoSwitch gets the program's name from its caller, so one text serves
// builds of different names; the usage line is printed apart from the rest for that reason.
static const char szHelp[] =
    "Starts the KorvEX window: a notebook of pages that list facts about the\n"
    "running system and measure it. Without a display it runs without a window;\n"
    "end it with Ctrl+C or SIGTERM.\n"
    "\n"
    "  /ERR        (first argument, any case) write every failed call to error.log\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "Other arguments are ignored.\n"
    "\n"
    "Files, in the current directory: KorvEx.log (the pages' Log blocks, appended)\n"
    "and error.log (deleted at every start). Settings: user.ini, drives.conf and\n"
    "classes.ini in $KORVEX_CONFIG_DIR, else $XDG_CONFIG_HOME/korvex, else\n"
    "~/.config/korvex.\n"
    "Environment: KORVEX_PRESENTER (integrated, desktop or headless),\n"
    "KORVEX_DESKTOP (WxH), KORVEX_CONFIG_DIR, KORVEX_DRIVES, KORVEX_QUEUE_DIR,\n"
    "KORVEX_AUTOMATION.\n"
    "The pages' facts as text or JSON without a window: korvex-report.\n";

BOOL InfoSwitch(const char *pszProgram, const char *pszArg)
{
    // strcmp takes exact spelling: "--HELP" falls through to FALSE and start-up goes on.
    if (strcmp(pszArg, "--help") == 0) {
        printf("usage: %s [/ERR]\n", pszProgram);
        // fputs copies the text as it is, so a percent sign added to it needs no doubling.
        fputs(szHelp, stdout);
    } else if (strcmp(pszArg, "--version") == 0) {
        printf("%s %s\n", pszProgram, KORVEX_VERSION);
    } else {
        return FALSE;
    }
    fflush(stdout);
    return TRUE;
}
