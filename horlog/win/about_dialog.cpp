/*
 * Builds the About dialog from IDD_ABOUT and centres it on initialisation.
 */
#include "about_dialog.h"

#include "resource.h"

CAboutDialog::CAboutDialog(HWND owner) : CDialogBase(IDD_ABOUT, owner) {}

bool CAboutDialog::OnInitDialog() {
  CenterWindow();
  return true;
}
