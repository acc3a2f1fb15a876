/* The whole platform API. Programs include this one header. */
#ifndef KORVEX_OS2_H
#define KORVEX_OS2_H

#include <os2/os2def.h>

#if __has_include(<os2/bseerr.h>)
#include <os2/bseerr.h>
#endif
#if __has_include(<os2/bsedos.h>)
#include <os2/bsedos.h>
#endif
#if __has_include(<os2/bseqps.h>)
#include <os2/bseqps.h>
#endif
#if __has_include(<os2/pmerr.h>)
#include <os2/pmerr.h>
#endif
#if __has_include(<os2/pmwin.h>)
#include <os2/pmwin.h>
#endif
#if __has_include(<os2/pmgpi.h>)
#include <os2/pmgpi.h>
#endif
#if __has_include(<os2/pmshl.h>)
#include <os2/pmshl.h>
#endif
#if __has_include(<os2/pmframe.h>)
#include <os2/pmframe.h>
#endif
#if __has_include(<os2/pmdlg.h>)
#include <os2/pmdlg.h>
#endif
#if __has_include(<os2/pmcombo.h>)
#include <os2/pmcombo.h>
#endif
#if __has_include(<os2/pmnotebook.h>)
#include <os2/pmnotebook.h>
#endif
#if __has_include(<os2/pmcnr.h>)
#include <os2/pmcnr.h>
#endif
#if __has_include(<os2/pmsbar.h>)
#include <os2/pmsbar.h>
#endif
#if __has_include(<os2/pmmle.h>)
#include <os2/pmmle.h>
#endif
#if __has_include(<os2/pmwp.h>)
#include <os2/pmwp.h>
#endif

#endif
