/*
 * Carries a page setup into the editable fields of a form and back again. On the way back the
 * values go into a copy, which replaces the caller's setup only after each margin has been
 * accepted, so a refusal halfway leaves nothing half changed. The zoom is split into a magnitude
 * and a sign box, and ZoomFromText joins the two again.
 */
#include "document/PageSetupForm.h"

#include <algorithm>
#include <cstdint>

#include "shell/StringIds.h"

PageSetupForm MakePageSetupForm(const DefTabStampa& setup) {
  PageSetupForm form;
  form.headerLeft = setup.GetHeaderLeft();
  form.headerRight = setup.GetHeaderRight();
  for (int margin = 0; margin < DefTabStampa::kMarginCount; ++margin) {
    form.margins[margin].SetHundredthsCm(setup.GetMargin(margin));
  }
  const int zoom = setup.GetZoom();
  // A zoom of -80 becomes the magnitude 80 with the box set; 0 counts as not shrunk.
  form.shrinkToWidth = zoom < 0;
  // The magnitude of the most negative int does not fit an int.
  form.zoom.SetInt(zoom < 0 ? (zoom == INT32_MIN ? INT32_MAX : -zoom) : zoom, true);
  form.shrinkToPrintable = setup.IsShrinkToPrintableArea();
  form.landscape = setup.IsLandscape();
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) form.flags[flag] = setup.GetFlag(flag);
  return form;
}

unsigned ReadPageSetupForm(const PageSetupForm& form, DefTabStampa& setup, int* badMargin) {
  DefTabStampa read(setup);
  read.SetHeaderLeft(form.headerLeft);
  read.SetHeaderRight(form.headerRight);
  for (int margin = 0; margin < DefTabStampa::kMarginCount; ++margin) {
    int32_t hundredths = 0;
    // A text that is no number is said as the grid says it; a margin below
    // zero is a number the page cannot have.
    const bool number = form.margins[margin].ReadTypedHundredthsCm(hundredths);
    // The first refused margin ends the reading, so later ones are not looked at.
    if (!number || hundredths < 0) {
      if (badMargin != nullptr) *badMargin = margin;
      return number ? StringIds::kMsgNewValueNotValid : StringIds::kMsgNumberMark;
    }
    read.SetMargin(margin, hundredths);
  }
  read.SetZoom(ZoomFromText(form.zoom, form.shrinkToWidth));
  read.SetShrinkToPrintableArea(form.shrinkToPrintable);
  read.SetLandscape(form.landscape);
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) read.SetFlag(flag, form.flags[flag]);
  setup = read;
  return 0;
}

int ZoomFromText(const CStringWBase& text, bool shrinkToWidth) {
  // The limits apply to the magnitude, so the sign must come afterwards: "500" with the box set
  // gives 300, then -300.
  const int zoom = std::clamp<int>(text.ToInt(), DefTabStampa::kMinZoom, DefTabStampa::kMaxZoom);
  return shrinkToWidth ? -zoom : zoom;
}
