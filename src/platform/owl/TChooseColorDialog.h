#pragma once
// The common colour dialog.
//
// The data record holds the colour shown first and chosen (0x00BBGGRR) and
// the 16 custom colours the dialog offers; the caller keeps them, so that a
// colour the user added comes back the next time. Execute answers IDOK with
// the chosen colour and the custom colours as the user left them, or
// IDCANCEL with the data unchanged.
// Threads: the user-interface thread.

#include <array>
#include <cstdint>

namespace OWL {

class TWindow;

class TChooseColorDialog {
 public:
  static constexpr int kCustomColours = 16;

  struct TData {
    uint32_t Color = 0;
    std::array<uint32_t, kCustomColours> CustColors{};
  };

  TChooseColorDialog(TWindow* parent, TData& data) : m_parent(parent), m_data(data) {}
  int Execute();
  TData& GetData() { return m_data; }

 private:
  TWindow* m_parent;
  TData& m_data;
};

}  // namespace OWL
