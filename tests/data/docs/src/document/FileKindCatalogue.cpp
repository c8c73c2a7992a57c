// The kinds of the small tree's catalogue.
const FileKindEntry kKinds[] = {
    {100, 100, 4030, K::kContDoppia, 0},
    {100, 120, 4032, K::kContDoppia, 0},
};
const unsigned kGroupNameIds[] = {4000, 4001};
// The pairs here and below repeat the first two numbers of a kKinds row: {100, 100} the first,
// {100, 120} the second.
const GroupKind kDoubleEntryKinds[] = {{100, 100}};
const GroupKind kMultiCurrencyKinds[] = {{100, 120}};
void FillKindList(int group, ListaContCampo& list) {
  // A group without a case leaves the list as it was.
  switch (group) {
    case kGroupDoubleEntry: AppendKinds(kDoubleEntryKinds, list); break;
    case kGroupMultiCurrency: AppendKinds(kMultiCurrencyKinds, list); break;
  }
}
