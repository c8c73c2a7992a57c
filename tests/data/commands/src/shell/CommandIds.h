namespace CommandIds {
inline constexpr unsigned kShown = 10;
inline constexpr unsigned kKeyed = 11;
inline constexpr unsigned kCoded = 12;  // from code
inline constexpr unsigned kHidden = 13;
inline constexpr unsigned kRangeEnd = 14;  // from code
}  // namespace CommandIds
