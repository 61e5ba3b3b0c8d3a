/* The smallest Windows console program: it says how many bits its pointers have. The i686
 * tests run only where Wine starts this program as a 32-bit process; it has nothing of
 * Kolvar in it, so no fault of Kolvar's can make those tests skip. */
#include <stdio.h>

int main(void) {
  printf("kolvar-canary %d-bit\n", (int)(sizeof(void*) * 8));
  return 0;
}
