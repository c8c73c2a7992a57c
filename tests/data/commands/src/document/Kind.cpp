// Right: on a menu, on a key, from code. Wrong: a number of its own, a
// command nobody can reach (also inside a range).
static const OWL::TResponseTable table{
    OWL::CommandEntry(CommandIds::kShown, &Kind::CmShown),
    OWL::EnablerEntry(CommandIds::kKeyed, &Kind::CeKeyed),
    OWL::CommandEntry(CommandIds::kCoded, &Kind::CmCoded),
    OWL::CommandEntry(kMine, &Kind::CmMine),
    OWL::CommandEntry(CommandIds::kHidden, &Kind::CmHidden),
    OWL::CommandRangeEntry(CommandIds::kCoded,
                           CommandIds::kRangeEnd, &Kind::CmRange)};
