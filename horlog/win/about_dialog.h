// CAboutDialog: the About box, centred on its owner.
#pragma once
#include "winframe.h"

class CAboutDialog : public CDialogBase {
 public:
  explicit CAboutDialog(HWND owner);

 protected:
  bool OnInitDialog() override;
};
