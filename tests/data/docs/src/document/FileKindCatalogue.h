// The groups of the small tree's catalogue.
inline constexpr int kGroupDoubleEntry = 1;
inline constexpr int kGroupMultiCurrency = 2;
