// The opponents' car records and their order.
#include "cars.h"

F1Car tabf1[F1_CARS];
u16 TabOrder[20];
F1ColorRecord tabcolorsF1[F1_CARS];
u16 TabAtribF1Colors[BNR_FORMUL];
i16 MyF1Number = 0;
i16 AreF1NF;
