// The data of a container: its columns (FIELDINFO chain), its records in
// display order, and its CNRINFO. No drawing here.
#pragma once

#include <os2/os2def.h>
#include <os2/pmcnr.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace os2::controls {

class ContainerModel {
public:
    ContainerModel() = default;
    ~ContainerModel();
    ContainerModel(const ContainerModel&) = delete;
    ContainerModel& operator=(const ContainerModel&) = delete;

    // Records use MINIRECORDCORE headers when true, RECORDCORE otherwise.
    void setMiniRecords(bool mini) { mini_ = mini; }
    size_t headerSize() const { return mini_ ? sizeof(MINIRECORDCORE) : sizeof(RECORDCORE); }

    // --- columns
    // A chain of count zero-filled FIELDINFO, each with cb set; null for 0.
    FIELDINFO* allocFieldInfo(ULONG count);
    // Inserts count columns of the chain starting at first; returns the
    // number of columns, or 0 on a bad argument.
    ULONG insertFieldInfo(FIELDINFO* first, const FIELDINFOINSERT& fii);
    // Removes columns (all when array is null or count 0); frees with free.
    LONG removeFieldInfo(FIELDINFO** array, USHORT count, bool free);
    bool freeFieldInfo(FIELDINFO** array, USHORT count);
    const std::vector<FIELDINFO*>& columns() const { return columns_; }
    FIELDINFO* queryFieldInfo(FIELDINFO* ref, USHORT cmd) const;
    bool ownsFieldInfo(const FIELDINFO* fi) const {
        return allocatedFields_.count(const_cast<FIELDINFO*>(fi)) != 0;
    }

    // --- records
    // A chain of count zero-filled records of header + cbExtra bytes.
    MINIRECORDCORE* allocRecords(ULONG cbExtra, ULONG count);
    // Inserts the chain (cRecordsInsert records, linked through
    // preccNextRecord); returns the record count, or 0 on a bad argument.
    ULONG insertRecords(MINIRECORDCORE* first, const RECORDINSERT& ri);
    // Removes records (all when array is null or count 0); frees them with
    // free. Returns the records left, or -1 when a record is not inserted.
    LONG removeRecords(MINIRECORDCORE** array, USHORT count, bool free);
    bool freeRecords(MINIRECORDCORE** array, USHORT count);
    bool isAllocated(const MINIRECORDCORE* r) const {
        return allocated_.count(const_cast<MINIRECORDCORE*>(r)) != 0;
    }
    bool isInserted(const MINIRECORDCORE* r) const {
        return index_.count(const_cast<MINIRECORDCORE*>(r)) != 0;
    }

    size_t recordCount() const { return order_.size(); }
    MINIRECORDCORE* recordAt(size_t i) const { return order_[i]; }
    // Position in display order; npos when not inserted.
    size_t indexOf(const MINIRECORDCORE* r) const;
    static constexpr size_t npos = static_cast<size_t>(-1);

    // CM_QUERYRECORD: cmd CMA_FIRST/CMA_LAST ignore ref; CMA_NEXT/CMA_PREV
    // need an inserted ref. Null at the end or on a bad reference.
    MINIRECORDCORE* queryRecord(MINIRECORDCORE* ref, USHORT cmd, bool* bad = nullptr) const;

    // First record at or after start (in display order) with every attribute
    // of mask set; start null means from the first record.
    MINIRECORDCORE* queryEmphasis(MINIRECORDCORE* start, ULONG mask) const;

    // --- CNRINFO
    void setInfo(const CNRINFO& info, ULONG fields);
    CNRINFO info() const;
    const std::string& title() const { return title_; }

    // Text of a cell: the column's field at offStruct of the record data.
    std::string cellText(const MINIRECORDCORE* r, const FIELDINFO* fi) const;

private:
    void reindexFrom(size_t from);

    bool mini_ = true;
    std::vector<FIELDINFO*> columns_;
    std::unordered_set<FIELDINFO*> allocatedFields_;
    std::vector<MINIRECORDCORE*> order_;
    std::unordered_map<MINIRECORDCORE*, size_t> index_;
    std::unordered_set<MINIRECORDCORE*> allocated_;
    CNRINFO info_{};
    std::string title_;
};

}  // namespace os2::controls
