// Helpers of the explanation page tests: a page dialog loaded from the
// program's resources, its container rows and MLE text, and a watcher that
// answers message boxes of given titles and keeps what they said.
#pragma once

#include "bench/common/tests/page_fixture.h"

#include <os2/os2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korvex::explaintest {

using korvex::pagetest::pump;
using korvex::pagetest::pumpUntil;
using korvex::pagetest::windowText;

// The rows of a container, cells of the given record offsets joined by '|'.
template <class Record>
std::vector<std::string> rowsOf(HWND hwndCnr, const std::vector<PSZ Record::*> &cells)
{
    std::vector<std::string> out;
    auto *rec = static_cast<Record *>(PVOIDFROMMR(
        WinSendMsg(hwndCnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
    while (rec) {
        std::string row;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i)
                row += '|';
            if (PSZ p = rec->*cells[i])
                row += p;
        }
        out.push_back(row);
        rec = static_cast<Record *>(PVOIDFROMMR(WinSendMsg(hwndCnr, CM_QUERYRECORD, MPFROMP(rec),
                                                           MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))));
    }
    return out;
}

// The record of the row whose cell shows text, selected as a click would.
template <class Record>
Record *selectRow(HWND hwndCnr, PSZ Record::*cell, const std::string &text)
{
    auto *rec = static_cast<Record *>(PVOIDFROMMR(
        WinSendMsg(hwndCnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
    for (; rec; rec = static_cast<Record *>(PVOIDFROMMR(WinSendMsg(
                    hwndCnr, CM_QUERYRECORD, MPFROMP(rec), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))))
        if (rec->*cell && text == rec->*cell)
            break;
    if (rec)
        WinSendMsg(hwndCnr, CM_SETRECORDEMPHASIS, MPFROMP(rec),
                   MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED));
    return rec;
}

// CN_ENTER from the container, as a double click on its selected row sends it.
inline void enterOn(HWND hwndDialog, ULONG idCnr, PVOID pRecord)
{
    NOTIFYRECORDENTER nre = {WinWindowFromID(hwndDialog, idCnr), 0, (PRECORDCORE)pRecord};
    WinSendMsg(hwndDialog, WM_CONTROL, MPFROM2SHORT(idCnr, CN_ENTER), MPFROMP(&nre));
}

// The MLE's text as exported (CR LF line ends).
inline std::string mleText(HWND hwndMle)
{
    LONG n = WinQueryWindowTextLength(hwndMle);
    std::string s(size_t(n) + 1, '\0');
    WinQueryWindowText(hwndMle, LONG(s.size()), s.data());
    s.resize(size_t(n));
    return s;
}

// Answers each visible message box whose title is one of titles with the
// button id answer, and keeps the title and text of each.
class MessageBoxes {
public:
    MessageBoxes(std::vector<std::string> titles, USHORT answer)
        : titles_(std::move(titles)), answer_(answer), thread_([this] { run(); })
    {
    }
    ~MessageBoxes()
    {
        stop_ = true;
        pumpUntil([this] { return done_.load(); }, 60000);
        thread_.join();
    }
    MessageBoxes(const MessageBoxes &) = delete;
    MessageBoxes &operator=(const MessageBoxes &) = delete;

    void answerWith(USHORT answer)
    {
        answer_ = answer;
    }
    std::vector<std::pair<std::string, std::string>> seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    bool wanted(const std::string &title) const
    {
        for (const std::string &t : titles_)
            if (t == title)
                return true;
        return false;
    }

    void run()
    {
        HAB hab = WinInitialize(0);
        while (!stop_) {
            HWND box = 0;
            std::string title, text;
            for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w && !box;
                 w = WinQueryWindow(w, QW_NEXT)) {
                char cls[16] = "";
                WinQueryClassName(w, sizeof(cls), cls);
                if (std::string(cls) != "#1" || !WinIsWindowVisible(w) || !wanted(windowText(w)))
                    continue;
                // a message box: a text static and an OK, Cancel or Enter button
                std::string said;
                bool answers = false;
                for (HWND c = WinQueryWindow(w, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
                    WinQueryClassName(c, sizeof(cls), cls);
                    std::string t = windowText(c);
                    if (std::string(cls) == "#5" && !t.empty() && t[0] != '#')
                        said = t;
                    if (std::string(cls) == "#3" && (t == "OK" || t == "Cancel" || t == "Enter"))
                        answers = true;
                }
                if (answers && !said.empty()) {
                    box = w;
                    title = windowText(w);
                    text = said;
                }
            }
            if (!box) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.emplace_back(title, text);
            }
            WinPostMsg(box, WM_COMMAND, MPFROMSHORT(answer_.load()),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
            for (int i = 0; i < 2000 && WinIsWindow(hab, box) && WinIsWindowVisible(box); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (hab)
            WinTerminate(hab);
        done_ = true;
    }

    std::vector<std::string> titles_;
    std::atomic<USHORT> answer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> seen_;
    std::thread thread_;
};

}  // namespace korvex::explaintest
