// Resource and control ids of the installer's form. Test drivers use the same
// ids to find pages and press buttons.
#pragma once

// pages (child dialogs of the form), in tab order
#define IDD_WELCOME 101
#define IDD_INSTALL 102
#define IDD_UPDATE 103
#define IDD_UNINSTALL 104
#define IDD_BUSY 105
#define IDD_FINISHED 106

#define IDC_PAGES 200  // the tab control

// Welcome
#define IDC_IMAGE1 1001
#define IDC_IMAGE2 1002
#define IDC_LABEL2 1003
#define IDC_LABEL20 1004
#define IDC_LABEL21 1005
#define IDC_NOWBTN1 1006
#define IDC_CANCELBTN1 1007
// Install
#define IDC_LABEL11 1101
#define IDC_LABEL12 1102
#define IDC_EDITINSTALLDIR 1103
#define IDC_LISTINSTALLDIR 1104
#define IDC_COMBOINSTALLDRIVE 1105
#define IDC_LABEL13 1106
#define IDC_COMBOPROGRAMGROUP 1107
#define IDC_LABEL22 1108
#define IDC_LABELSPACENEEDED 1109
#define IDC_LABEL23 1110
#define IDC_LABELSPACEFREE 1111
#define IDC_NOWBTN2 1112
#define IDC_CANCELBTN3 1113
// Update
#define IDC_LABEL24 1201
#define IDC_LABEL25 1202
#define IDC_LABEL26 1203
#define IDC_LABELOLDVERSION 1204
#define IDC_LABEL27 1205
#define IDC_LABELINSTALLVERSION 1206
#define IDC_UPDATEBTN 1207
#define IDC_CANCELBTN2 1208
// Uninstall
#define IDC_LABEL16 1301
#define IDC_LABEL17 1302
#define IDC_LABELBUSY2 1303
#define IDC_UNINSTALLBTN 1304
#define IDC_CANCELBTN4 1305
// Busy
#define IDC_LABELINSTALLING 1401
#define IDC_LABELBUSY 1402
#define IDC_GAUGE 1403
#define IDC_LABEL15 1404
// Finished
#define IDC_LABEL14 1501
#define IDC_SHAPE4 1502
#define IDC_SHAPE1 1503
#define IDC_SHAPE2 1504
#define IDC_SHAPE3 1505
#define IDC_RUNBTN 1506
#define IDC_QUITBTN 1507

#define SETUP_FORM_CLASS "TSetupForm"
#define SETUP_SPLASH_CLASS "TSplashForm"
#define SETUP_GAUGE_CLASS "TSetupGauge"
