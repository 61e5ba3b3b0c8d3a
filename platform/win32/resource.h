// Resource ids shared by kolvar.rc and the code that loads the resources.
#pragma once

#define IDI_KOLVAR 1
