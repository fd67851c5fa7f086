#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "xls/first_match_index.h"
#include "xls/record.h"
#include "xls/writer.h"

namespace pelsora {

// An owning list whose entries may be empty. Replacing an entry frees what held the place.
template <typename T>
class TOwningList {
  public:
    virtual ~TOwningList() = default;

    size_t Count() const { return items_.size(); }
    size_t Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return items_.size() - 1;
    }
    // Appends empty entries until the list is longer than index.
    void Expand(size_t index) {
        if (items_.size() <= index)
            items_.resize(index + 1);
    }
    // The entry, or none for an index outside the list.
    T* Get(int64_t index) const {
        return index >= 0 && static_cast<uint64_t>(index) < items_.size()
                   ? items_[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    // Replaces the entry at index, expanding the list as needed.
    void Put(size_t index, std::unique_ptr<T> item) {
        Expand(index);
        items_[index] = std::move(item);
        Changed();
    }
    void Insert(size_t index, std::unique_ptr<T> item) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())),
                      std::move(item));
        Changed();
    }
    void Clear() {
        items_.clear();
        Changed();
    }

  protected:
    // Called when entries are replaced, inserted or removed (not when appended).
    virtual void Changed() {}

    std::vector<std::unique_ptr<T>> items_;
};

// A list of record objects. AddUnique finds a record with the same body through a hash index that keeps
// the first of equal entries, so it returns what a scan from index 0 would.
template <typename T = TXlsRecord>
class TRecordList : public TOwningList<T> {
  public:
    virtual void WriteTo(TXlsWriter& writer) {
        for (auto& r : this->items_)
            if (r)
                r->WriteTo(writer);
    }
    // The index of the first entry whose body equals the record's (which is then freed), or the index
    // at which the record is appended.
    virtual size_t AddUnique(std::unique_ptr<T> record) {
        CatchUp();
        size_t h = BodyHash(*record);
        int64_t found = index_.Find(h, [&](uint32_t p) { return this->items_[p]->SameData(*record); });
        if (found >= 0)
            return static_cast<size_t>(found);
        size_t position = this->Add(std::move(record));
        CatchUp();
        return position;
    }

  protected:
    void Changed() override {
        index_.Clear();
        index_.covered = 0;
    }

  private:
    static size_t BodyHash(const TXlsRecord& r) {
        std::string_view bytes(reinterpret_cast<const char*>(r.Data()), static_cast<size_t>(r.DataSize()));
        return std::hash<std::string_view>()(bytes);
    }
    void CatchUp() {
        while (index_.covered < this->items_.size()) {
            const T* e = this->items_[index_.covered].get();
            if (e) {
                size_t h = BodyHash(*e);
                if (index_.Find(h, [&](uint32_t p) { return this->items_[p]->SameData(*e); }) < 0)
                    index_.Insert(h, static_cast<uint32_t>(index_.covered));
            }
            ++index_.covered;
        }
    }

    TFirstMatchIndex index_;
};

}  // namespace pelsora
