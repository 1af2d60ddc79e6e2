// The game's texts: LANGUE.TXT (texts 0 to 59 in English, French, German,
// Italian and Spanish, plain ASCII as the pixel font draws them), the credits
// CREDIT0 to CREDIT4.TXT, and the font FONT\FONT.FNT with its glyph sheet.
#include <cstdio>
#include <string>
#include <vector>

#include "datakit.h"
#include "pixelfont.h"

namespace {

// Builds the language file, five credit files and the font pair from constant tables and hands
// each finished buffer to datakit for writing. The language index, 0 to 4, links everything: it
// picks the row in both tables, appears in the LANGUE= line and numbers the credit file, so the
// tables must keep the same language order. A text is known by its position, so moving an entry in
// one language gives that language a wrong text under two numbers. This constant sizes the rows: a
// row with too few entries compiles, but ends in null pointers that the string building can't
// take.
const int kTexts = 60;

// Texts by number; the numbers without a use in the game hold a neutral word.
const char *const kLangue[5][kTexts] = {
    {"Space", "Escape", "Shift", "Spare", "Options", "Ctrl", "Left", "Right", "Up", "Down",
     "Page Up", "Page Down", "Home", "End", "Backspace", "Button", "Driver", "Enter", "Yes", "No",
     "Quit", "Menu", "Store", "Continue", "Cancel", "Spare", "Spare", "Store the championship?",
     "It replaces the one stored.", "OK", "Host a race", "Join a race", "Spare", "Listen",
     "Music 1", "Music 2", "Music 3", "Circuit", "Stop", "Credits", "Joystick 1", "Joystick 2",
     "Calibrate", "Push the stick to the top left", "Push the stick to the bottom right",
     "Leave the stick centred", "then press a button", "Do you really want to quit?", "Spare",
     "Computer", "Joined", "Waiting", "Connected", "Connection failed", "A player has left the race",
     "Help...", "Mouse", "Session", "The connection was lost", "Unreadable data from"},
    {"Espace", "Echap", "Maj", "Libre", "Options", "Ctrl", "Gauche", "Droite", "Haut", "Bas",
     "Page prec", "Page suiv", "Debut", "Fin", "Retour", "Bouton", "Pilote", "Entree", "Oui", "Non",
     "Quitter", "Menu", "Garder", "Continuer", "Annuler", "Libre", "Libre",
     "Garder le championnat?", "Il remplace celui garde.", "OK", "Creer une course",
     "Entrer en course", "Libre", "Ecouter", "Musique 1", "Musique 2", "Musique 3",
     "Circuit", "Arret", "Generique", "Manette 1", "Manette 2", "Calibrer",
     "Poussez le manche en haut a gauche", "Poussez le manche en bas a droite",
     "Laissez le manche au centre", "puis appuyez sur un bouton", "Voulez-vous vraiment quitter?",
     "Libre", "Ordinateur", "Inscrit", "En attente", "Connecte", "Echec de la connexion",
     "Un joueur a quitte la course", "Aide...", "Souris", "Session", "La connexion est perdue",
     "Donnees illisibles de"},
    {"Leertaste", "Esc", "Umschalt", "Frei", "Optionen", "Strg", "Links", "Rechts", "Hoch",
     "Runter", "Bild hoch", "Bild runter", "Pos1", "Ende", "Ruecktaste", "Knopf", "Fahrer",
     "Eingabe", "Ja", "Nein", "Beenden", "Menue", "Sichern", "Weiter", "Abbrechen", "Frei", "Frei",
     "Meisterschaft sichern?", "Die alte wird ersetzt.", "OK", "Rennen leiten",
     "Rennen beitreten", "Frei", "Anhoeren", "Musik 1", "Musik 2", "Musik 3", "Strecke",
     "Stopp", "Abspann", "Joystick 1", "Joystick 2", "Kalibrieren",
     "Hebel nach links oben druecken", "Hebel nach rechts unten druecken",
     "Hebel in der Mitte lassen", "dann einen Knopf druecken", "Wirklich beenden?", "Frei",
     "Rechner", "Beigetreten", "Warten", "Verbunden", "Verbindung fehlgeschlagen",
     "Ein Spieler hat das Rennen verlassen", "Hilfe...", "Maus", "Sitzung",
     "Die Verbindung ist verloren", "Unlesbare Daten von"},
    {"Spazio", "Esc", "Maiusc", "Libero", "Opzioni", "Ctrl", "Sinistra", "Destra", "Su", "Giu",
     "Pagina su", "Pagina giu", "Inizio", "Fine", "Cancella", "Pulsante", "Pilota", "Invio", "Si",
     "No", "Esci", "Menu", "Salva", "Continua", "Annulla", "Libero", "Libero",
     "Salvare il campionato?", "Sostituisce quello salvato.", "OK", "Ospita una gara",
     "Entra in gara", "Libero", "Ascolta", "Musica 1", "Musica 2", "Musica 3", "Circuito",
     "Ferma", "Titoli", "Joystick 1", "Joystick 2", "Calibra", "Spingi la leva in alto a sinistra",
     "Spingi la leva in basso a destra", "Lascia la leva al centro", "poi premi un pulsante",
     "Vuoi davvero uscire?", "Libero", "Computer", "Iscritto", "In attesa", "Connesso",
     "Connessione fallita", "Un giocatore ha lasciato la gara", "Aiuto...", "Mouse", "Sessione",
     "La connessione e persa", "Dati illeggibili da"},
    {"Espacio", "Esc", "Mayus", "Libre", "Opciones", "Ctrl", "Izquierda", "Derecha", "Arriba",
     "Abajo", "Re Pag", "Av Pag", "Inicio", "Fin", "Retroceso", "Boton", "Piloto", "Intro", "Si",
     "No", "Salir", "Menu", "Guardar", "Seguir", "Cancelar", "Libre", "Libre",
     "Guardar el campeonato?", "Sustituye al guardado.", "OK", "Crear una carrera",
     "Entrar en carrera", "Libre", "Escuchar", "Musica 1", "Musica 2", "Musica 3",
     "Circuito", "Parar", "Creditos", "Joystick 1", "Joystick 2", "Calibrar",
     "Empuje la palanca arriba a la izquierda", "Empuje la palanca abajo a la derecha",
     "Deje la palanca en el centro", "y pulse un boton", "De verdad quiere salir?", "Libre",
     "Ordenador", "Unido", "Esperando", "Conectado", "Fallo de conexion",
     "Un jugador ha dejado la carrera", "Ayuda...", "Raton", "Sesion", "Se perdio la conexion",
     "Datos ilegibles de"},
};

// The credits of each language: style code (2 gold, 3 cyan, else white),
// spacing code (0: an empty row first), a separator, the text.
const char *const kCredits[5][16] = {
    {"21 TRAVONE ARCADE RACING", "30 Game design and programming", "11 The Travone team",
     "30 Engine", "11 Korvex, our own library", "30 Road and scenery renderer", "11 Pseudo-3D, in software",
     "30 Pictures, circuits and sounds", "11 Made by the data kit", "30 Music", "11 MIDI files and CD tracks",
     "30 Tests", "11 Under Wine on an 8-bit display", "20 Thank you for playing!", "", ""},
    {"21 TRAVONE ARCADE RACING", "30 Conception et programmation", "11 L'equipe Travone", "30 Moteur",
     "11 Korvex, notre propre bibliotheque", "30 Rendu de la route et du decor", "11 Pseudo-3D, en logiciel",
     "30 Images, circuits et sons", "11 Faits par le kit de donnees", "30 Musique",
     "11 Fichiers MIDI et pistes CD", "30 Tests", "11 Sous Wine sur un ecran 8 bits",
     "20 Merci d'avoir joue !", "", ""},
    {"21 TRAVONE ARCADE RACING", "30 Spielidee und Programmierung", "11 Das Travone-Team", "30 Engine",
     "11 Korvex, unsere eigene Bibliothek", "30 Strassen- und Landschaftsgrafik", "11 Pseudo-3D, in Software",
     "30 Bilder, Strecken und Klaenge", "11 Erzeugt vom Datenbaukasten", "30 Musik",
     "11 MIDI-Dateien und CD-Titel", "30 Tests", "11 Unter Wine auf einem 8-Bit-Bildschirm",
     "20 Danke fuers Spielen!", "", ""},
    {"21 TRAVONE ARCADE RACING", "30 Ideazione e programmazione", "11 Il team Travone", "30 Motore",
     "11 Korvex, la nostra libreria", "30 Grafica di strada e scenario", "11 Pseudo-3D, via software",
     "30 Immagini, circuiti e suoni", "11 Creati dal kit di dati", "30 Musica", "11 File MIDI e tracce CD",
     "30 Test", "11 Sotto Wine su uno schermo a 8 bit", "20 Grazie per aver giocato!", "", ""},
    {"21 TRAVONE ARCADE RACING", "30 Diseno y programacion", "11 El equipo Travone", "30 Motor",
     "11 Korvex, nuestra propia biblioteca", "30 Grafico de carretera y paisaje", "11 Pseudo-3D, por software",
     "30 Imagenes, circuitos y sonidos", "11 Hechos por el kit de datos", "30 Musica",
     "11 Archivos MIDI y pistas de CD", "30 Pruebas", "11 Bajo Wine en una pantalla de 8 bits",
     "20 Gracias por jugar!", "", ""},
};

// Its three parts share only root, so their order is free. Each file is put together whole in
// memory before its single write call.
void WriteTexts(const std::string &root) {
  std::string langue;
  // All languages go into one string, one block after another, each opened by its LANGUE= line.
  for (int l = 0; l < 5; ++l) {
    langue += "LANGUE=" + std::to_string(l) + "\r\n";
    for (int k = 0; k < kTexts; ++k) {
      // Three digits, the space and the closing zero take 5 of the 8 bytes; numbers up to 999 keep
      // this width.
      char num[8];
      // Zero padding gives every number the same width, so the text starts at the fifth character
      // of each line: entry 7 in English becomes "007 Right".
      snprintf(num, sizeof(num), "%03d ", k);
      // The std::string around num is needed, since two plain char pointers can't be joined with
      // +.
      langue += std::string(num) + kLangue[l][k] + "\r\n";
    }
  }
  // Written once, after the fifth language, not after each block.
  langue += "END\r\n";
  datakit::WriteText(root, "DATA/LANGUE.TXT", langue);

  // Unlike the language texts, the credits get a file for each language: l = 3 writes the Italian
  // lines to CREDIT3.TXT.
  for (int l = 0; l < 5; ++l) {
    std::string credit;
    // Walks all 16 slots of the row. The unused ones hold "" and are skipped, so no blank line
    // comes before ENDCREDIT; they must be written as "" in the table, because a slot left out
    // would be a null pointer and is dereferenced here. English fills 14 slots and so gives 14
    // lines and the end mark.
    for (const char *line : kCredits[l])
      if (*line) credit += std::string(line) + "\r\n";
    credit += "ENDCREDIT\r\n";
    datakit::WriteText(root, "DATA/CREDIT" + std::to_string(l) + ".TXT", credit);
  }

  // The font: characters 32 to 127 in 8 x 10 cells, 16 cells a row.
  const int cellW = 8, cellH = 10, first = 32, count = 96;
  // 128 x 60 pixels, all colour 0 at first. The division drops a remainder, so count has to stay a
  // multiple of 16 or the last, partly filled row would have no space.
  pixelfont::Image sheet(16 * cellW, (count / 16) * cellH, 0);
  // Cells follow character order, left to right and then down. 'A' is 65, so g = 33: column 1, row
  // 2, painted from (9, 21).
  for (int g = 0; g < count; ++g) {
    char c = char(first + g);
    // Space and 127 have nothing to show; their cells stay colour 0 but still take their places,
    // which keeps the position of a cell equal to its character minus 32.
    if (c == ' ' || c == 127) continue;
    // The offset of 1 puts a 5 x 7 glyph in columns 1 to 5 and rows 1 to 7 of its 8 x 10 cell,
    // leaving an empty border so that neighbours never touch.
    pixelfont::Draw(sheet, (g % 16) * cellW + 1, (g / 16) * cellH + 1, std::string(1, c), 1, 246);
  }
  datakit::WriteFile(root, "FONT/FONT.IMM", pixelfont::Imm(sheet));
  std::vector<uint8_t> fnt;
  // Seven 16-bit values whose order is the file's layout. The first four are the constants that
  // shaped the sheet, so the description and the picture change together. '_' is cast because a
  // braced list in a range-for must have a single type.
  for (int v : {cellW, cellH, first, count, 0xFFFF, int('_'), 0}) datakit::PutLE16(fnt, uint16_t(v));
  datakit::WriteFile(root, "FONT/FONT.FNT", fnt);
}

// Constructed during static initialisation, which passes WriteTexts on under the name "texts"
// without a call from this code. The unnamed namespace lets other writers call their object w too.
datakit::Writer w("texts", WriteTexts);

}  // namespace
