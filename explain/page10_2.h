/* Workplace Shell classes page (dialog 10200): the registered classes, their
 * explanation texts and deregistration. */
#ifndef KORVEX_PAGE10_2_H
#define KORVEX_PAGE10_2_H

#include <os2/os2.h>

#define ID_CNR_PAGE10_2        10201
#define ID_LOG_PAGE10_2        10202
#define ID_DEREGISTER_PAGE10_2 10203
#define ID_STATUS_PAGE10_2     10204
#define ID_MLE_PAGE10_2        10210
#define ID_REFRESH_PAGE10_2    10211

/* The help text of a class (compared in upper case as a whole); 0 for none. */
ULONG ClassHelpId(PCSZ pszClassName);

void refreshContainerPage10_2(HWND hwndDialog);

#endif
