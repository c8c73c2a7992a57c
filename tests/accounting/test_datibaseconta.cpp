#include <gtest/gtest.h>

#include "accounting/DatiBaseConta.h"
#include "document/DatiNuovaCartella.h"

TEST(DatiBaseConta, NewFileDefaults) {
  DatiNuovaCartella params;
  params.withAddresses = true;
  params.decimals = 2;
  DatiBaseConta data(params);
  EXPECT_TRUE(data.ConIndirizziInTabConti);
  EXPECT_TRUE(data.DataRegistrazioneObbligatoria);
  EXPECT_EQ(data.FormatoImportiDivisa.decimals, 2);
}
