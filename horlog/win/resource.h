// Resource and control identifiers of Horlog, shared by the code and horlog.rc.
#pragma once

#define IDD_ABOUT 100
#define IDS_ABOUT 101
#define IDD_HORLOG 102
#define IDI_HORLOG 128
#define IDI_HORLOG2 129

#define IDC_MAXCORRECTION 1000
#define IDC_SERVER 1003
#define IDC_ONCE 1004
#define IDC_EVERY 1005
#define IDC_STATUS 1006
#define IDC_SETTIME 1007
#define IDC_FREQUENCY 1008
#define IDC_ANIMATION 1010
#define IDC_ADDSERVER 1011
#define IDC_REMOVESERVER 1012
#define IDC_TIMEZONE 1013
#define IDC_STARTMINIMIZED 1014
#define IDC_STARTHIDDEN 1015
#define IDC_MAXSPIN 1016
#define IDC_FREQUENCYSPIN 1017
#define IDC_HELPBUTTON 57669

#define IDM_ABOUTBOX 16
