#pragma once

#include "xls/reader.h"
#include "xls/stream.h"
#include "xls/writer.h"

namespace pelsora {

// A model object that reads and writes a whole substream.
class TBaseStream {
  public:
    virtual ~TBaseStream() = default;
    virtual void Read(TXlsReader& reader) = 0;
    virtual void Write(TXlsWriter& writer) = 0;
    virtual void LoadFromStream(TStream& stream) {
        TXlsReader reader(stream);
        Read(reader);
    }
    virtual void SaveToStream(TStream& stream) {
        TXlsWriter writer(stream);
        Write(writer);
    }
};

}  // namespace pelsora
