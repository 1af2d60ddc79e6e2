// Sound samples: .SND loading (names, lengths, damaged headers), saving and
// reading back, the sound start-up's device bits, the music and sample
// modules, and (on the host's recording device) the playing rules: rates,
// loops, one sample at a time and the stop on free.
#include <cstring>
#include <string>

#include "extras_testlib.h"
#include "fmt_snd.h"
#include "kx_sys_sound.h"
#ifndef _WIN32
#include "host_sound.h"
#endif

using kxtest::ExtrasTest;

namespace {

// Builds .SND files in memory and checks how samples and modules are loaded, saved and played. A
// file is a 16-byte header, high bytes first, and then the samples; its length field counts 8 more
// than the samples, and the sample bytes follow a fixed pattern so that a shifted read shows.
// Tests write such a file, load it with KX_LoadSound and free it again, with KX_NbSound_Var as the
// check. Playing needs KX_InitSound first, which sets the device bits in KX_SoundMode_Var;
// PlayTest does this over the host's recording device and reads back what that device was asked.
std::vector<u8> SndFile(u32 lengthField, u16 rate, u16 second, size_t dataBytes) {
  std::vector<u8> f = {u8(lengthField >> 24), u8(lengthField >> 16), u8(lengthField >> 8),
                       u8(lengthField), u8(rate >> 8), u8(rate), u8(second >> 8), u8(second),
                       9, 9, 9, 9, 9, 9, 9, 9};
  for (size_t i = 0; i < dataBytes; ++i) f.push_back(u8(i * 3 + 1));
  return f;
}

class SoundTest : public ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    // KX_InitSound changes both globals, so the start-up of an earlier test would otherwise decide
    // which devices this one sees.
    KX_SoundMode_Var = 0;
    KX_SoundAsked_Var = 0;
#ifndef _WIN32
    HOST_ResetSound();
#endif
  }
};

TEST_F(SoundTest, LoadTakesTheBaseNameAndTheLengthBeforeTheSamples) {
  // The length field 1008 gives 1000 samples, bytes 16 to 1015; 20 more bytes follow.
  kxtest::WriteBytes("HELLO.SND", SndFile(1008, 11025, 0x1234, 1020));
  // The extension is replaced and the case is folded, so all three names open HELLO.SND.
  for (const char *name : {"HELLO", "HELLO.WAV", "hello.snd"}) {
    KX_Sound *s = KX_LoadSound(name);
    ASSERT_NE(nullptr, s) << name;
    EXPECT_EQ(11025, kxtest::V(s->rate));
    EXPECT_EQ(0x1234, kxtest::V(s->second));
    ASSERT_EQ(1000u, kxtest::V(s->length));
    for (u32 i = 0; i < 1000; ++i) ASSERT_EQ(u8(i * 3 + 1), s->samples[i]) << i;
    EXPECT_EQ(1, KX_NbSound_Var);
    KX_FreeSound(s);
    EXPECT_EQ(0, KX_NbSound_Var);
  }
}

TEST_F(SoundTest, MissingShortAndOverlongFiles) {
  EXPECT_EQ(nullptr, KX_LoadSound("NONE"));
  kxtest::WriteBytes("SHORT.SND", {0, 0, 0, 9, 0x2B, 0x11});
  // Six bytes do not make up the 16-byte header, so there is no sound at all, unlike a file whose
  // samples are cut short.
  EXPECT_EQ(nullptr, KX_LoadSound("SHORT"));
  // A header asking more samples than the file holds keeps what is there.
  kxtest::WriteBytes("CUT.SND", SndFile(5008, 8000, 0, 100));
  KX_Sound *s = KX_LoadSound("CUT");
  ASSERT_NE(nullptr, s);
  // The field asks for 5008 - 8 = 5000 samples, but only 100 bytes follow the header.
  EXPECT_EQ(100u, kxtest::V(s->length));
  KX_FreeSound(s);
  kxtest::WriteBytes("TINY.SND", SndFile(3, 8000, 0, 4));
  s = KX_LoadSound("TINY");
  ASSERT_NE(nullptr, s);
  // In unsigned arithmetic 3 - 8 would wrap to about four billion, so small fields need a case of
  // their own.
  EXPECT_EQ(0u, kxtest::V(s->length)) << "a length field under 8 holds no samples";
  KX_FreeSound(s);
}

TEST_F(SoundTest, SaveWritesWhatLoadReads) {
  kxtest::WriteBytes("A.SND", SndFile(8 + 300, 22050, 7, 300));
  KX_Sound *a = KX_LoadSound("A");
  ASSERT_NE(nullptr, a);
  ASSERT_EQ(1, KX_SaveSound(a, "B"));
  std::vector<u8> bytes = kxtest::ReadBytes("B.SND");
  ASSERT_EQ(316u, bytes.size());
  // 308 is 0x0134, so the two low bytes of the field hold 0x01 and 0x34.
  EXPECT_EQ(308u, u32(bytes[2]) << 8 | bytes[3]);
  KX_Sound *b = KX_LoadSound("B");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(kxtest::V(a->rate), kxtest::V(b->rate));
  EXPECT_EQ(kxtest::V(a->second), kxtest::V(b->second));
  ASSERT_EQ(kxtest::V(a->length), kxtest::V(b->length));
  EXPECT_EQ(0, memcmp(a->samples, b->samples, a->length));
  KX_FreeSound(b);
  KX_FreeSound(a);
}

TEST_F(SoundTest, ModulesNeedTheirDevice) {
  kxtest::WriteBytes("SONG.KMD", std::vector<u8>(40, 3));
  kxtest::WriteBytes("SONG.MOD", std::vector<u8>(50, 4));
  // Both files exist; the loads give null because no device bit is set yet. KX_LoadSound, in
  // contrast, loads without a device.
  EXPECT_EQ(nullptr, KX_LoadAdModule("SONG"));
  EXPECT_EQ(nullptr, KX_LoadDmaModule("SONG"));
  KX_SoundMode_Var = KX_SND_ADLIB | KX_SND_DMA;
  KX_AdLibMod *ad = KX_LoadAdModule("SONG");
  ASSERT_NE(nullptr, ad);
  EXPECT_EQ(40u, kxtest::V(ad->size));
  EXPECT_EQ(3, ad->data[39]);
  KX_DmaMod *dma = KX_LoadDmaModule("SONG");
  ASSERT_NE(nullptr, dma);
  // The size is 16 more than the 50 bytes of the file, while the file's bytes still start at
  // data[0].
  EXPECT_EQ(66u, kxtest::V(dma->size));
  EXPECT_EQ(kxtest::V(dma->block), kxtest::V(dma->data));
  EXPECT_EQ(4, dma->data[49]);
  EXPECT_EQ(1, KX_NbAdLibMod_Var);
  EXPECT_EQ(1, KX_NbDmaMod_Var);
  EXPECT_EQ(nullptr, KX_LoadDmaModule("NONE"));
  // Nothing plays without the device; playing asks nothing of it here.
  KX_PlayAdModule(ad);
  KX_PlayDmaModule(dma);
  EXPECT_EQ(0, KX_AdLibInProcess());
  EXPECT_EQ(0, KX_DmaModInProcess());
  KX_FreeAdModule(ad);
  KX_FreeDmaModule(dma);
  EXPECT_EQ(0, KX_NbAdLibMod_Var);
  EXPECT_EQ(0, KX_NbDmaMod_Var);
  KX_SetDmaSoundVol(40);
  KX_SetDmaSoundVoice(3);
  KX_SetDmaSoundLoop(2);
  EXPECT_EQ(40, KX_DmaSoundVol_Var);
  EXPECT_EQ(3, KX_SoundVoice_Var);
  EXPECT_EQ(2, KX_SoundLoop_Var);
}

TEST_F(SoundTest, StartAndStopWithoutASampleDevice) {
  // Whatever the machine offers, start-up and shutdown go through and a
  // sample either plays or is skipped quietly.
  KX_InitSound();
  // These two bits are set with or without a sample device, so they are checked apart from the
  // others.
  EXPECT_EQ(KX_SND_PC | KX_SND_HPC, KX_SoundMode_Var & (KX_SND_PC | KX_SND_HPC));
  if (KX_SoundMode_Var & KX_SND_SAMPLES) {
    EXPECT_TRUE(KX_SoundMode_Var & KX_SND_DMA);
    EXPECT_EQ(KX_SND_PC, KX_SoundAsked_Var);
  } else {
    EXPECT_FALSE(KX_SoundMode_Var & KX_SND_DMA);
    EXPECT_EQ(0, KX_Sys_SoundUsable());
  }
  kxtest::WriteBytes("BIP.SND", SndFile(8 + 200, 11000, 0, 200));
  KX_Sound *s = KX_LoadSound("BIP");
  ASSERT_NE(nullptr, s);
  KX_SoundExec(s, 0, 1);
  KX_StopSound(0);
  EXPECT_EQ(0, KX_SoundInProcess());
  // The wait lasts as long as a sample is in progress, so it comes after the stop has been
  // checked.
  KX_WaitNoSound();
  KX_Beep(440, 1);
  KX_FreeSound(s);
  KX_ShutSound();
}

// Every sample the game loads from SOUND is in the data kit's tree and loads.
TEST_F(SoundTest, TheDataKitSamplesLoad) {
#ifdef _WIN32
  const char *data = getenv("KX_WIN_DATA");
  const std::string dir = std::string(data ? data : "") + "\\SOUND\\";
#else
  const char *data = getenv("KX_DATA_DIR");
  const std::string dir = std::string(data ? data : "") + "/SOUND/";
#endif
  // This check comes after dir is built, which is why the line above replaces a null with an empty
  // text: std::string must not be made from a null pointer.
  ASSERT_NE(nullptr, data);
  const char *names[] = {"BOUM",   "BOUMM",   "BOUMP",    "PNEUCOUR", "CONGRAT", "1START",
                         "2START", "3START",  "GOSTART",  "TIMEEXT",  "TIMEISUP", "FINALLAP",
                         "BIP",    "RANK",    "ONE",      "TWO",      "THREE",   "FOUR",
                         "FIVE",   "SIX",     "SEVEN",    "EIGHT",    "NINE",    "TEN",
                         "YOUWIN", "YOULOSE", "GAMEOVER", "MOTORLO",  "MOTORHI", "DERAP2"};
  for (const char *name : names) {
    // Opens upper-case their names: load copies from the current directory.
    std::vector<unsigned char> bytes = kxtest::ReadBytes(dir + name + ".SND");
    // A file longer than its header has at least one sample, and the subtraction of 16 below
    // cannot wrap.
    ASSERT_GT(bytes.size(), 16u) << name;
    kxtest::WriteBytes(std::string(name) + ".SND", bytes);
    KX_Sound *s = KX_LoadSound(name);
    ASSERT_NE(nullptr, s) << name;
    EXPECT_EQ(11000, kxtest::V(s->rate)) << name;
    // The length field has to agree with the file: every byte after the header is a sample.
    EXPECT_EQ(bytes.size() - 16, kxtest::V(s->length)) << name;
    KX_FreeSound(s);
  }
}

#ifndef _WIN32
TEST_F(SoundTest, StartUpBits) {
  KX_InitSound();
  EXPECT_EQ(KX_SND_PC | KX_SND_HPC | KX_SND_SAMPLES | KX_SND_DMA, KX_SoundMode_Var);
  EXPECT_EQ(KX_SND_PC, KX_SoundAsked_Var);
  KX_ShutSound();
  KX_Flags_Var |= FL_NODMA;
  KX_InitSound();
  // The whole value is compared, not a mask, so the KX_SND_DMA bit of the first start must be
  // gone. FL_NODMA takes away only that bit; samples stay.
  EXPECT_EQ(KX_SND_PC | KX_SND_HPC | KX_SND_SAMPLES, KX_SoundMode_Var);
  KX_ShutSound();
  HOST_Sound_Var.device = 0;
  // With a device, start-up overwrites this with KX_SND_PC. The 12 shows that without one it is
  // not touched.
  KX_SoundAsked_Var = 12;
  KX_InitSound();
  EXPECT_EQ(KX_SND_PC | KX_SND_HPC, KX_SoundMode_Var);
  EXPECT_EQ(12, KX_SoundAsked_Var) << "left as the start-up words asked";
}

class PlayTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Set after the base SetUp, which resets the recording device. A held sample stays in progress
    // until it is stopped or HOST_SoundDone ends it, so the tests do not depend on time.
    HOST_Sound_Var.hold = 1;
    KX_InitSound();
  }
  void TearDown() override {
    KX_ShutSound();
    SoundTest::TearDown();
  }
  KX_Sound *Sample(const char *name, u16 rate) {
    kxtest::WriteBytes(std::string(name) + ".SND", SndFile(8 + 64, rate, 0, 64));
    return KX_LoadSound(name);
  }
};

TEST_F(PlayTest, RatesLoopsAndTheDevicesFirstFormat) {
  KX_Sound *own = Sample("OWN", 11000);
  KX_Sound *none = Sample("NONE0", 0);
  // With a rate of 0 in the call and in the sample, the fallback is 8000. A rate given in the call
  // goes before the sample's own.
  struct Case {
    const char *what;
    KX_Sound *sound;
    u16 rate;
    i16 loops;
    u16 played;
    u32 loopCount;
  } cases[] = {
      {"rate 0: the sample's own", own, 0, 1, 11000, 1},
      {"a sample without a rate plays at 8000", none, 0, 2, 8000, 2},
      {"3000 is raised to 5000", own, 3000, 0, 5000, 0xFFFFFFFFu},
      {"a rate of its own", own, 22050, 3, 22050, 3},
  };
  for (const Case &c : cases) {
    KX_SoundExec(c.sound, c.rate, c.loops);
    // The rate asked for is recorded apart from the rate the device was opened with: the last case
    // asks for 22050 while the device stays at 11000.
    EXPECT_EQ(c.played, HOST_Sound_Var.askedRate) << c.what;
    // A loop count of 0 reaches the device as 0xFFFFFFFF, which means without end; other counts
    // pass unchanged.
    EXPECT_EQ(c.loopCount, HOST_Sound_Var.loops) << c.what;
    EXPECT_EQ(c.sound, HOST_Sound_Var.sample) << c.what;
    EXPECT_EQ(1, KX_SoundInProcess()) << c.what;
  }
  EXPECT_EQ(11000, HOST_Sound_Var.deviceRate) << "the device keeps its first rate";
  EXPECT_EQ(4u, HOST_Sound_Var.plays);
  // Four plays give three stops, because the first found nothing in progress.
  EXPECT_EQ(3u, HOST_Sound_Var.stops) << "each new sample cut the one before";
  // Ends the fourth sample, so the frees below have nothing left to stop.
  HOST_SoundDone();
  EXPECT_EQ(0, KX_SoundInProcess());
  KX_WaitNoSound();
  KX_FreeSound(none);
  KX_FreeSound(own);
}

TEST_F(PlayTest, FreeingAnySoundStopsThePlayingOne) {
  KX_Sound *a = Sample("A", 8000);
  KX_Sound *b = Sample("B", 8000);
  KX_SoundExec(a, 0, 0);
  ASSERT_EQ(1, KX_SoundInProcess());
  // The sound freed here is not the one playing, yet the endless sample ends: KX_FreeSound stops
  // whatever is in progress without comparing.
  KX_FreeSound(b);
  EXPECT_EQ(0, KX_SoundInProcess());
  EXPECT_EQ(1u, HOST_Sound_Var.stops);
  // The tone generator stops it too.
  KX_SoundExec(a, 0, 0);
  KX_SoundTone(440);
  EXPECT_EQ(0, KX_SoundInProcess());
  KX_FreeSound(a);
}

TEST_F(PlayTest, NothingPlaysWhenSoundIsOff) {
  KX_ShutSound();
  HOST_ResetSound();
  // The fixture has already started sound with a device. The order matters: shut down, reset the
  // host, take the device away, and only then start again, because KX_InitSound looks for the
  // device.
  HOST_Sound_Var.device = 0;
  HOST_Sound_Var.hold = 1;
  KX_InitSound();
  KX_Sound *a = Sample("A", 8000);
  KX_SoundExec(a, 0, 1);
  // The sample loads although sound is off; KX_SoundExec then returns without reaching the device.
  EXPECT_EQ(0u, HOST_Sound_Var.plays);
  EXPECT_EQ(0, KX_SoundInProcess());
  KX_FreeSound(a);
}
#endif

}  // namespace
