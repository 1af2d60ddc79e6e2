// The pictures of the network screens: RESEAU3 (the lobby: Server and
// Client buttons, the Protocol button with its plug, the Start button with
// its flag, the Leave button with its door, the player list and the
// information panel), the dialogs DPLAY1 (a list with OK and Cancel) and
// DPLAY2 (a name field), the players' car icons in ICONE, the panel font GSFONT
// and the screen's palette OPTIONS. Pixel values are game colours: 11 the
// highlight, 13 a text field, 14 button faces, 16 the own player's row (the
// font's 246 shifted by 26), 246 white.
#include <string>
#include <vector>

#include "datakit.h"
#include "pixelfont.h"

namespace {

using pixelfont::Image;

const uint8_t kBack = 2, kFrame = 6, kChosen = 11, kField = 13, kFace = 14, kDark = 1;
const uint8_t kRed = 18, kGreen = 19, kYellow = 20, kWhite = 246;

void Put(const std::string &root, const std::string &rel, const Image &img) {
  datakit::WriteFile(root, rel, pixelfont::Imm(img));
}

// A raised button: frame, face, light top-left edge.
void Button(Image &img, int l, int t, int r, int b) {
  img.Fill(l, t, r, b, kFrame);
  img.Fill(l + 2, t + 2, r - 2, b - 2, kFace);
  img.Fill(l, t, r, t, kWhite);
  img.Fill(l, t, l, b, kWhite);
}

void Centre(Image &img, int l, int t, int r, int b, const std::string &text, int scale, uint8_t c) {
  int w = pixelfont::TextWidth(text, scale);
  pixelfont::Draw(img, (l + r) / 2 - w / 2, (t + b) / 2 - 7 * scale / 2, text, scale, c);
}

// A plug on a cable: the protocol of the link.
void Plug(Image &img, int cx, int cy) {
  img.Fill(cx - 8, cy - 6, cx + 8, cy + 6, kWhite);
  img.Fill(cx - 5, cy - 12, cx - 3, cy - 7, kYellow);
  img.Fill(cx + 3, cy - 12, cx + 5, cy - 7, kYellow);
  img.Fill(cx - 1, cy + 7, cx + 1, cy + 16, kWhite);
}

// A chequered flag on its pole: the start.
void Flag(Image &img, int x, int y) {
  img.Fill(x, y, x + 1, y + 34, kWhite);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) img.Fill(x + 2 + c * 5, y + r * 5, x + 6 + c * 5, y + 4 + r * 5, (r + c) % 2 ? kDark : kWhite);
}

// An open door with an arrow going out: leave.
void Door(Image &img, int x, int y) {
  img.Fill(x, y, x + 16, y + 26, kDark);
  img.Fill(x + 2, y + 2, x + 14, y + 26, kRed);
  img.Fill(x + 18, y + 12, x + 30, y + 14, kWhite);
  for (int i = 0; i < 5; ++i) img.Fill(x + 26 + i, y + 9 + i, x + 26 + i, y + 17 - i, kWhite);
}

Image Lobby() {
  Image img(640, 480, kBack);
  for (int y = 0; y < 480; y += 4) img.Fill(0, y, 639, y, 3);
  Centre(img, 340, 40, 540, 80, "NETWORK", 3, kWhite);
  Button(img, 25, 39, 179, 77);   // Server: its label comes from the game
  Button(img, 182, 42, 334, 77);  // Client
  Button(img, 550, 30, 610, 96);  // Protocol
  Plug(img, 580, 52);
  Centre(img, 550, 76, 610, 94, "LINK", 1, kWhite);
  Button(img, 23, 345, 83, 412);  // Start
  Flag(img, 38, 352);
  Centre(img, 23, 392, 83, 410, "GO", 1, kGreen);
  Button(img, 534, 350, 617, 410);  // Leave: its label comes from the game
  Door(img, 540, 354);
  img.Fill(84, 110, 531, 313, kFrame);  // the player list
  img.Fill(86, 134, 529, 311, kFace);
  pixelfont::Draw(img, 96, 116, "PLAYERS", 2, kWhite);
  pixelfont::Draw(img, 436, 116, "CAR", 2, kWhite);
  img.Fill(88, 348, 292, 452, kFrame);  // the information panel
  img.Fill(90, 350, 290, 450, kDark);
  return img;
}

Image DialogPicture(int w, int h, const std::string &title) {
  Image img(w, h, kFrame);
  img.Fill(3, 3, w - 4, h - 4, kBack);
  img.Fill(3, 3, w - 4, 22, kChosen);
  pixelfont::Draw(img, 12, 8, title, 2, kWhite);
  return img;
}

Image Sessions() {
  Image img = DialogPicture(356, 232, "CHOOSE");
  img.Fill(49, 60, 309, 173, kFrame);
  img.Fill(51, 62, 307, 171, kField);
  Button(img, 193, 194, 338, 219);
  Button(img, 18, 194, 163, 219);
  return img;
}

Image PlayerName() {
  Image img = DialogPicture(356, 132, "PLAYER NAME");
  img.Fill(51, 42, 311, 71, kFrame);
  img.Fill(53, 44, 309, 69, kField);
  Button(img, 192, 93, 337, 118);
  Button(img, 20, 93, 165, 118);
  return img;
}

// Eight small cars, 80 x 21, at the corners the network screen reads.

void Font(const std::string &root) {
  const int cellW = 7, cellH = 9, first = 32, count = 96;
  Image sheet(16 * cellW, (count / 16) * cellH, 0);
  for (int g = 0; g < count; ++g) {
    char c = char(first + g);
    if (c == ' ' || c == 127) continue;
    pixelfont::Draw(sheet, (g % 16) * cellW + 1, (g / 16) * cellH + 1, std::string(1, c), 1, kYellow);
  }
  Put(root, "FONT/GSFONT.IMM", sheet);
  std::vector<uint8_t> fnt;
  for (int v : {cellW, cellH, first, count, 0xFFFF, int('_'), 0}) datakit::PutLE16(fnt, uint16_t(v));
  datakit::WriteFile(root, "FONT/GSFONT.FNT", fnt);
}

std::vector<uint8_t> Palette() {
  struct Rgb {
    int r, g, b;
  };
  std::vector<Rgb> p(256, Rgb{0, 0, 0});
  for (int i = 1; i < 10; ++i) p[size_t(i)] = {i * 3, i * 3, i * 4 + 6};  // dark blue greys
  p[kChosen] = {63, 40, 8};
  p[kField] = {10, 14, 24};
  p[kFace] = {14, 20, 34};
  p[16] = {63, 60, 16};  // the own row
  // The credits' gold and cyan lines (the font's 246 shifted by 25 and 35).
  p[15] = {63, 52, 10};
  p[25] = {20, 56, 63};
  p[kRed] = {54, 10, 10};
  p[kGreen] = {12, 54, 16};
  p[kYellow] = {63, 56, 20};
  static const Rgb cars[8] = {{60, 8, 8},   {8, 20, 60}, {60, 50, 8}, {8, 50, 16},
                              {50, 50, 50}, {50, 20, 50}, {60, 30, 0}, {0, 48, 48}};
  static const int body[8] = {160, 164, 168, 172, 176, 192, 196, 200};
  for (int c = 0; c < 8; ++c) p[size_t(body[c])] = cars[c];
  p[kWhite] = {63, 63, 63};
  std::vector<uint8_t> out;
  for (const Rgb &c : p) {
    out.push_back(uint8_t(c.r));
    out.push_back(uint8_t(c.g));
    out.push_back(uint8_t(c.b));
  }
  return out;
}

void WriteNetPictures(const std::string &root) {
  Put(root, "IMM/RESEAU3.IMM", Lobby());
  Put(root, "IMM/DPLAY1.IMM", Sessions());
  Put(root, "IMM/DPLAY2.IMM", PlayerName());
  Font(root);
  datakit::WriteFile(root, "PAM/OPTIONS.PAM", Palette());
}

}  // namespace

// The players' car icons of the network screen, in the bottom rows of ICONE
// (the options screen's icon sheet) at the corners the lobby copies from.
void datakit::DrawPlayerIcons(pixelfont::Image &img) {
  static const int corners[8][2] = {{162, 459}, {0, 438},   {81, 459}, {81, 438},
                                    {0, 459},   {162, 438}, {243, 459}, {243, 438}};
  static const uint8_t body[8] = {160, 164, 168, 172, 176, 192, 196, 200};
  for (int p = 0; p < 8; ++p) {
    int x = corners[p][0], y = corners[p][1];
    img.Fill(x + 10, y + 8, x + 70, y + 14, body[p]);   // body
    img.Fill(x + 30, y + 4, x + 48, y + 8, body[p]);    // cockpit
    img.Fill(x + 34, y + 5, x + 44, y + 7, kDark);      // driver
    img.Fill(x + 4, y + 9, x + 9, y + 13, body[p]);     // nose wing
    img.Fill(x + 70, y + 5, x + 76, y + 13, body[p]);   // rear wing
    for (int wx : {16, 58}) img.Fill(x + wx, y + 13, x + wx + 8, y + 19, kDark);  // wheels
    pixelfont::Draw(img, x + 2, y + 1, std::to_string(p + 1), 1, kWhite);
  }
}

datakit::Writer w("pictures_net", WriteNetPictures);
