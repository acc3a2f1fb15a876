/*
 * Keeps the columns and records of a container in display order, owns their memory and turns
 * record fields into cell text. Allocation and insertion are separate steps: the alloc calls
 * return a zeroed, linked chain for the caller to fill, and the insert calls walk that chain and
 * place it in the order. Removing an item takes it out of the order and frees it only on request;
 * otherwise it stays owned and can be inserted again or freed later. The next pointers inside the
 * items are rewritten after each change, so they mirror the order kept here.
 */
#include "container_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace os2::controls {

namespace {

// Order arguments of RECORDINSERT and FIELDINFOINSERT travel as small
// numbers in pointer fields.
uintptr_t asCmd(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Records are filled outside the container by the thread that asked for
// them, a page's worker among them, which may still be writing one when the
// window is destroyed as the program ends. Their memory is kept until the
// process ends, never handed back while another thread may hold it.
void keepUntilExit(std::vector<void*>&& records) {
    static std::mutex m;
    // The vector is itself on the heap and never deleted, so no destructor run at exit takes away
    // the list.
    static auto* kept = new std::vector<void*>;
    // Models may be destroyed on different threads, and they all append to this one list.
    std::lock_guard lock(m);
    kept->insert(kept->end(), records.begin(), records.end());
}

}  // namespace

// Hands over the records still owned, inserted or not; those freed earlier have already left
// allocated_. Column descriptors are released at once.
ContainerModel::~ContainerModel() {
    keepUntilExit(std::vector<void*>(allocated_.begin(), allocated_.end()));
    for (auto* f : allocatedFields_) std::free(f);
}

// ---------------------------------------------------------------- columns

FIELDINFO* ContainerModel::allocFieldInfo(ULONG count) {
    // The upper limit is inclusive: 65535 is accepted, 65536 is refused.
    if (count == 0 || count > 0xffff) return nullptr;
    FIELDINFO* first = nullptr;
    FIELDINFO* prev = nullptr;
    for (ULONG i = 0; i < count; ++i) {
        auto* fi = static_cast<FIELDINFO*>(std::calloc(1, sizeof(FIELDINFO)));
        if (!fi) return first;  // what we got stays owned by the model
        fi->cb = sizeof(FIELDINFO);
        // Registered as soon as it exists, so the destructor releases it even if a later
        // allocation in the loop fails.
        allocatedFields_.insert(fi);
        if (prev)
            prev->pNextFieldInfo = fi;
        else
            first = fi;
        prev = fi;
    }
    return first;
}

// Checks the whole chain and the insert position before changing columns_, so a return of 0 means
// nothing was inserted. On success the result is the new total of columns, not the number added.
ULONG ContainerModel::insertFieldInfo(FIELDINFO* first, const FIELDINFOINSERT& fii) {
    if (!first || fii.cFieldInfoInsert == 0) return 0;
    std::vector<FIELDINFO*> chain;
    FIELDINFO* fi = first;
    for (ULONG i = 0; i < fii.cFieldInfoInsert; ++i) {
        // A chain shorter than the announced count reaches null here and the call is refused.
        if (!fi || !ownsFieldInfo(fi)) return 0;
        if (std::find(columns_.begin(), columns_.end(), fi) != columns_.end()) return 0;
        chain.push_back(fi);
        fi = fi->pNextFieldInfo;
    }
    uintptr_t order = asCmd(fii.pFieldInfoOrder);
    size_t pos = columns_.size();
    if (order == CMA_FIRST) {
        pos = 0;
    } else if (order == CMA_END || order == CMA_LAST || order == 0) {
        pos = columns_.size();
    } else {
        // Any other order value is taken as the column to insert behind. With columns A B C and
        // order A, a chain X Y gets position 1 and gives A X Y B C.
        auto it = std::find(columns_.begin(), columns_.end(), fii.pFieldInfoOrder);
        if (it == columns_.end()) return 0;
        pos = static_cast<size_t>(it - columns_.begin()) + 1;
    }
    columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(pos), chain.begin(),
                    chain.end());
    // The links must be rebuilt: the column before the insert position still points past the new
    // ones, and the last new one does not yet point to its successor.
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i]->pNextFieldInfo = i + 1 < columns_.size() ? columns_[i + 1] : nullptr;
    return static_cast<ULONG>(columns_.size());
}

// A null array or a zero count removes every column. Otherwise all entries are looked up first,
// and one that is not inserted gives -1 with the columns unchanged. Returns how many columns
// remain.
LONG ContainerModel::removeFieldInfo(FIELDINFO** array, USHORT count, bool free) {
    std::vector<FIELDINFO*> victims;
    if (!array || count == 0) {
        // A copy, because the loop below erases from columns_ while it walks the victims.
        victims = columns_;
    } else {
        for (USHORT i = 0; i < count; ++i) {
            if (std::find(columns_.begin(), columns_.end(), array[i]) == columns_.end()) return -1;
            victims.push_back(array[i]);
        }
    }
    for (auto* fi : victims) {
        columns_.erase(std::find(columns_.begin(), columns_.end(), fi));
        // Cleared so that info() does not go on reporting a column that has left the container,
        // and whose memory may be freed just below.
        if (info_.pFieldInfoLast == fi) info_.pFieldInfoLast = nullptr;
        if (free) {
            allocatedFields_.erase(fi);
            std::free(fi);
        }
    }
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i]->pNextFieldInfo = i + 1 < columns_.size() ? columns_[i + 1] : nullptr;
    return static_cast<LONG>(columns_.size());
}

// Takes only columns that the model owns and that are not inserted. The checks run over the whole
// array first, so a refusal has freed nothing.
bool ContainerModel::freeFieldInfo(FIELDINFO** array, USHORT count) {
    if (!array) return false;
    for (USHORT i = 0; i < count; ++i) {
        FIELDINFO* fi = array[i];
        if (!ownsFieldInfo(fi)) return false;
        if (std::find(columns_.begin(), columns_.end(), fi) != columns_.end()) return false;
    }
    for (USHORT i = 0; i < count; ++i) {
        allocatedFields_.erase(array[i]);
        std::free(array[i]);
    }
    return true;
}

// First and last ignore ref; next and previous need it to be an inserted column. Null stands both
// for the end of the list and for an unknown ref or command.
FIELDINFO* ContainerModel::queryFieldInfo(FIELDINFO* ref, USHORT cmd) const {
    if (columns_.empty()) return nullptr;
    if (cmd == CMA_FIRST) return columns_.front();
    if (cmd == CMA_LAST) return columns_.back();
    auto it = std::find(columns_.begin(), columns_.end(), ref);
    if (it == columns_.end()) return nullptr;
    if (cmd == CMA_NEXT) return (it + 1) == columns_.end() ? nullptr : *(it + 1);
    if (cmd == CMA_PREV) return it == columns_.begin() ? nullptr : *(it - 1);
    return nullptr;
}

// ---------------------------------------------------------------- records

MINIRECORDCORE* ContainerModel::allocRecords(ULONG cbExtra, ULONG count) {
    if (count == 0 || count > 0xffff || cbExtra > 0xffff) return nullptr;
    // Each record is a single block, the header followed by the caller's extra bytes. It is
    // zeroed, so a string cell not yet filled holds a null pointer, which cellText shows as empty.
    const size_t size = headerSize() + cbExtra;
    MINIRECORDCORE* first = nullptr;
    MINIRECORDCORE* prev = nullptr;
    for (ULONG i = 0; i < count; ++i) {
        auto* r = static_cast<MINIRECORDCORE*>(std::calloc(1, size));
        if (!r) {
            // give back a partial chain: the caller gets all or nothing
            for (MINIRECORDCORE* p = first; p;) {
                MINIRECORDCORE* next = p->preccNextRecord;
                allocated_.erase(p);
                std::free(p);
                p = next;
            }
            return nullptr;
        }
        // The size recorded is that of the header alone, without the extra bytes.
        r->cb = static_cast<ULONG>(headerSize());
        allocated_.insert(r);
        if (prev)
            prev->preccNextRecord = r;
        else
            first = r;
        prev = r;
    }
    return first;
}

// As with columns, everything is validated before order_ changes, and 0 means nothing was
// inserted. The result is the total number of records afterwards.
ULONG ContainerModel::insertRecords(MINIRECORDCORE* first, const RECORDINSERT& ri) {
    if (!first || ri.cRecordsInsert == 0) return 0;
    std::vector<MINIRECORDCORE*> chain;
    MINIRECORDCORE* r = first;
    for (ULONG i = 0; i < ri.cRecordsInsert; ++i) {
        if (!r || !isAllocated(r) || isInserted(r)) return 0;
        // Catches a chain that loops back on itself, which would put one record at two positions
        // while index_ can hold only one. The search is linear, so the cost grows with the square
        // of the chain length.
        if (std::find(chain.begin(), chain.end(), r) != chain.end()) return 0;
        chain.push_back(r);
        r = r->preccNextRecord;
    }
    uintptr_t order = asCmd(ri.pRecordOrder);
    size_t pos;
    if (order == CMA_END) {
        pos = order_.size();
    } else if (order == CMA_FIRST) {
        pos = 0;
    } else {
        size_t at = indexOf(reinterpret_cast<MINIRECORDCORE*>(ri.pRecordOrder));
        if (at == npos) return 0;
        pos = at + 1;
    }
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(pos), chain.begin(), chain.end());
    // Records before pos keep their positions, so appending renumbers only the new ones.
    reindexFrom(pos);
    return static_cast<ULONG>(order_.size());
}

LONG ContainerModel::removeRecords(MINIRECORDCORE** array, USHORT count, bool free) {
    if (!array || count == 0) {
        for (auto* r : order_) {
            if (free) {
                allocated_.erase(r);
                std::free(r);
            }
        }
        order_.clear();
        index_.clear();
        return 0;
    }
    // All entries are checked before any is removed, so -1 leaves the order as it was.
    for (USHORT i = 0; i < count; ++i)
        if (!isInserted(array[i])) return -1;
    size_t lowest = order_.size();
    // Must be found before the erase, while index_ still matches order_. Removing D and B from A B
    // C D gives 1, and C then moves from position 2 to 1.
    for (USHORT i = 0; i < count; ++i) lowest = std::min(lowest, indexOf(array[i]));
    // The set folds repeated entries into one, so a record listed twice is freed once.
    std::unordered_set<MINIRECORDCORE*> victims(array, array + count);
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&](MINIRECORDCORE* r) { return victims.count(r) != 0; }),
                 order_.end());
    for (auto* r : victims) {
        index_.erase(r);
        if (free) {
            allocated_.erase(r);
            std::free(r);
        }
    }
    reindexFrom(lowest);
    return static_cast<LONG>(order_.size());
}

bool ContainerModel::freeRecords(MINIRECORDCORE** array, USHORT count) {
    if (!array) return false;
    for (USHORT i = 0; i < count; ++i)
        if (!isAllocated(array[i]) || isInserted(array[i])) return false;
    for (USHORT i = 0; i < count; ++i) {
        allocated_.erase(array[i]);
        std::free(array[i]);
    }
    return true;
}

// The cast only serves the lookup, since the map's keys are non-const pointers; the record is not
// modified.
size_t ContainerModel::indexOf(const MINIRECORDCORE* r) const {
    auto it = index_.find(const_cast<MINIRECORDCORE*>(r));
    return it == index_.end() ? npos : it->second;
}

// Restores the agreement of index_ and the next pointers with order_ from a position onwards. It
// must follow each insertion or partial removal, as indexOf relies on it. Links start one record
// earlier than the numbers, because the predecessor has a new successor: from 2, positions are
// rewritten from 2 and links from 1.
void ContainerModel::reindexFrom(size_t from) {
    for (size_t i = from; i < order_.size(); ++i) index_[order_[i]] = i;
    // keep the chain pointers meaningful for callers that walk them
    for (size_t i = from == 0 ? 0 : from - 1; i < order_.size(); ++i)
        order_[i]->preccNextRecord = i + 1 < order_.size() ? order_[i + 1] : nullptr;
}

// The bad flag tells an unknown reference or command apart from simply reaching either end, since
// both return null.
MINIRECORDCORE* ContainerModel::queryRecord(MINIRECORDCORE* ref, USHORT cmd, bool* bad) const {
    if (bad) *bad = false;
    switch (cmd) {
    case CMA_FIRST: return order_.empty() ? nullptr : order_.front();
    case CMA_LAST: return order_.empty() ? nullptr : order_.back();
    case CMA_NEXT:
    case CMA_PREV: {
        size_t i = indexOf(ref);
        if (i == npos) {
            if (bad) *bad = true;
            return nullptr;
        }
        if (cmd == CMA_NEXT) return i + 1 < order_.size() ? order_[i + 1] : nullptr;
        return i > 0 ? order_[i - 1] : nullptr;
    }
    default:
        if (bad) *bad = true;
        return nullptr;
    }
}

// The search begins after start, so passing the previous result back steps through the matches; a
// null start begins at the top. A record must carry all bits of mask, and a mask of 0 matches the
// next record whatever its attributes.
MINIRECORDCORE* ContainerModel::queryEmphasis(MINIRECORDCORE* start, ULONG mask) const {
    size_t from = 0;
    if (start) {
        from = indexOf(start);
        if (from == npos) return nullptr;
        ++from;
    }
    for (size_t i = from; i < order_.size(); ++i)
        if ((order_[i]->flRecordAttr & mask) == mask) return order_[i];
    return nullptr;
}

// ---------------------------------------------------------------- CNRINFO

void ContainerModel::setInfo(const CNRINFO& in, ULONG fields) {
    // Only the fields selected by a flag are taken over; the others keep their earlier values.
    if (fields & CMA_PSORTRECORD) info_.pSortRecord = in.pSortRecord;
    if (fields & CMA_PFIELDINFOLAST) info_.pFieldInfoLast = in.pFieldInfoLast;
    if (fields & CMA_PFIELDINFOOBJECT) info_.pFieldInfoObject = in.pFieldInfoObject;
    if (fields & CMA_CNRTITLE) {
        title_ = in.pszCnrTitle ? in.pszCnrTitle : "";
        info_.pszCnrTitle = in.pszCnrTitle;
    }
    if (fields & CMA_FLWINDOWATTR) info_.flWindowAttr = in.flWindowAttr;
    if (fields & CMA_PTLORIGIN) info_.ptlOrigin = in.ptlOrigin;
    if (fields & CMA_DELTA) info_.cDelta = in.cDelta;
    if (fields & CMA_SLBITMAPORICON) info_.slBitmapOrIcon = in.slBitmapOrIcon;
    if (fields & CMA_LINESPACING) info_.cyLineSpacing = in.cyLineSpacing;
    if (fields & CMA_XVERTSPLITBAR) info_.xVertSplitbar = in.xVertSplitbar;
}

CNRINFO ContainerModel::info() const {
    CNRINFO out = info_;
    out.cb = sizeof(CNRINFO);
    // Both counts are derived from the lists on each call, so setInfo has no need to take them.
    out.cRecords = static_cast<ULONG>(order_.size());
    out.cFields = static_cast<ULONG>(columns_.size());
    return out;
}

std::string ContainerModel::cellText(const MINIRECORDCORE* r, const FIELDINFO* fi) const {
    const auto* base = reinterpret_cast<const unsigned char*>(r);
    const size_t off = fi->offStruct;
    if (fi->flData & CFA_STRING) {
        const char* p = nullptr;
        // Copied bytewise because offStruct, counted from the start of the record, need not be
        // aligned for the type.
        std::memcpy(&p, base + off, sizeof p);
        return p ? std::string(p) : std::string();
    }
    if (fi->flData & CFA_ULONG) {
        ULONG v = 0;
        std::memcpy(&v, base + off, sizeof v);
        // A 32-bit value needs at most 10 digits and the terminator, which fits.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(v));
        return buf;
    }
    // Columns of any other data type yield empty text.
    return std::string();
}

}  // namespace os2::controls
