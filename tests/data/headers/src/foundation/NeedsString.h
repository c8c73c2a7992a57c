#pragma once
// Uses std::string without including <string>.

std::string NeedsString();
