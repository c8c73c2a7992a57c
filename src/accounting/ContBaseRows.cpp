// ContBase: the code splitter and the segment check of codes.

#include "accounting/ContBase.h"
#include "accounting/TipoCampoConParti.h"

TipoCampoConParti ContBase::MakeSegmentSplitter() const {
  return TipoCampoConParti(GetBaseData().usaSegnoMenoComeSeparatoreSegmenti ? u'-' : u':');
}

bool ContBase::CheckCodeSegments(const CStringWBase& code, std::vector<CStringW>& missing) const {
  missing.clear();
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  const int32_t count = splitter.CountParts(code);
  for (int32_t i = 1; i < count; ++i) {
    const CStringW part = splitter.GetPart(code, i);
    if (part.IsEmpty()) continue;
    const CStringW segment = SegmentCodeFromPart(part, i);
    int table = 0;
    int row = -1;
    if (!FindAccount(segment, table, row)) missing.push_back(segment);
  }
  return !missing.empty();
}
