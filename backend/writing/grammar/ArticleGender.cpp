#include "backend/writing/grammar/ArticleGender.h"

#include "backend/writing/grammar/LanguageTable.h"
#include "backend/writing/text/RuleTokens.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace lumetta::rules {

using namespace detail;
using namespace std::string_view_literals;

namespace {

// An article and the one it becomes before a noun of the other gender.
struct Swap {
    std::string_view article, other;
};

struct GenderTable {
    // Articles that are wrong before a feminine noun, with their feminine form, and the reverse.
    std::span<const Swap> toFeminine;
    std::span<const Swap> toMasculine;
    std::span<const std::string_view> feminineEndings;
    std::span<const std::string_view> masculineEndings; // endings, or whole nouns
    std::span<const std::string_view> exceptions; // nouns an ending would misjudge
    // The articles that are also object pronouns ("je la partage") or a preposition ("dia a
    // dia"), and the words after which they are.
    std::span<const std::string_view> alsoPronouns;
    std::span<const std::string_view> notAnArticleAfter;
    bool capitalNouns = false; // German: nouns are capitalised, names too
    bool afterCommaIsPronoun = false; // German: ", das" may open a relative clause
};

constexpr std::array frenchToFeminine { Swap { "le", "la" }, Swap { "un", "une" } };
constexpr std::array frenchToMasculine { Swap { "la", "le" }, Swap { "une", "un" } };
constexpr std::array frenchFeminine { "tion"sv, "sion"sv, "ette"sv };
constexpr std::array frenchMasculine { "isme"sv, "ème"sv, "age"sv };
constexpr std::array frenchExceptions { "crème"sv, "page"sv, "image"sv, "plage"sv, "cage"sv, "nage"sv,
    "rage"sv, "squelette"sv };
constexpr std::array frenchPronouns { "je"sv, "tu"sv, "il"sv, "elle"sv, "on"sv, "nous"sv, "vous"sv, "ils"sv,
    "elles"sv, "ne"sv, "me"sv, "te"sv, "se"sv, "qui"sv, "que"sv, "lui"sv, "leur"sv, "en"sv, "y"sv };

constexpr std::array spanishToFeminine { Swap { "el", "la" }, Swap { "un", "una" } };
constexpr std::array spanishToMasculine { Swap { "la", "el" }, Swap { "una", "un" } };
constexpr std::array spanishFeminine { "ción"sv, "sión"sv, "dad"sv, "tad"sv, "tud"sv, "umbre"sv };
constexpr std::array spanishMasculine { "problema"sv, "sistema"sv, "tema"sv, "programa"sv, "clima"sv,
    "idioma"sv, "poema"sv, "dilema"sv, "esquema"sv, "diploma"sv, "síntoma"sv, "enigma"sv, "teorema"sv,
    "panorama"sv, "drama"sv, "día"sv, "mapa"sv, "planeta"sv, "aje"sv };
// Feminine nouns that open with a stressed "a" take "el" and "un" in the singular ("el agua fría").
constexpr std::array spanishFeminineWithEl { "agua"sv, "aula"sv, "área"sv, "alma"sv, "hambre"sv, "águila"sv,
    "hacha"sv, "hada"sv, "ancla"sv, "arpa"sv, "asma"sv };
constexpr std::array spanishPronouns { "yo"sv, "tú"sv, "él"sv, "ella"sv, "usted"sv, "nosotros"sv,
    "nosotras"sv, "vosotros"sv, "ellos"sv, "ellas"sv, "ustedes"sv, "no"sv, "se"sv, "me"sv, "te"sv, "nos"sv,
    "ya"sv, "que"sv };

constexpr std::array portugueseToFeminine { Swap { "o"sv, "a"sv }, Swap { "um"sv, "uma"sv } };
constexpr std::array portugueseToMasculine { Swap { "a"sv, "o"sv }, Swap { "uma"sv, "um"sv } };
constexpr std::array portugueseFeminine { "ção"sv, "são"sv, "dade"sv, "agem"sv };
constexpr std::array portugueseMasculine { "problema"sv, "sistema"sv, "tema"sv, "programa"sv, "clima"sv,
    "idioma"sv, "poema"sv, "dilema"sv, "esquema"sv, "diploma"sv, "dia"sv, "mapa"sv, "planeta"sv };
constexpr std::array portugueseExceptions { "personagem"sv, "selvagem"sv };
constexpr std::array portuguesePronouns { "eu"sv, "tu"sv, "ele"sv, "ela"sv, "você"sv, "nós"sv, "eles"sv,
    "elas"sv, "vocês"sv, "não"sv, "se"sv, "me"sv, "te"sv, "já"sv, "que"sv, "dia"sv, "cara"sv, "frente"sv };

constexpr std::array germanToFeminine { Swap { "das", "die" }, Swap { "ein", "eine" } };
constexpr std::array germanFeminine { "ung"sv, "heit"sv, "keit"sv, "schaft"sv, "tät"sv };

constexpr std::array frenchArticlePronouns { "le"sv, "la"sv };
constexpr std::array spanishArticlePronouns { "la"sv };
constexpr std::array portugueseArticlePronouns { "o"sv, "a"sv };

constexpr GenderTable frenchTable { frenchToFeminine, frenchToMasculine, frenchFeminine, frenchMasculine,
    frenchExceptions, frenchArticlePronouns, frenchPronouns };
constexpr GenderTable spanishTable { spanishToFeminine, spanishToMasculine, spanishFeminine, spanishMasculine,
    {}, spanishArticlePronouns, spanishPronouns };
constexpr GenderTable portugueseTable { portugueseToFeminine, portugueseToMasculine, portugueseFeminine,
    portugueseMasculine, portugueseExceptions, portugueseArticlePronouns, portuguesePronouns };
constexpr GenderTable germanTable { germanToFeminine, {}, germanFeminine, {}, {}, {}, {}, true, true };

// Everyday nouns of one gender whose endings say nothing, and no verb form or noun of the
// other gender besides ("porte", "livre", "tarde", "pregunta" and Spanish feminines that take
// "el", such as "agua", are left out). Portuguese "a" is also a preposition before masculine
// nouns ("a pé"), so there the masculine list acts only on an article that opens a sentence.
struct NounList {
    std::span<const std::string_view> feminine;
    std::span<const std::string_view> masculine;
    bool masculineOnlyOpening = false;
    // Nouns that are also verb forms ("pregunta", "trabajo"): only after an indefinite article,
    // which no verb follows, where "la" or "a" might be a pronoun before the verb.
    std::span<const std::string_view> feminineVerbLike = {};
    std::span<const std::string_view> masculineVerbLike = {};
};

constexpr std::array indefiniteArticles { "un"sv, "una"sv, "une"sv, "um"sv, "uma"sv };

constexpr std::array spanishFeminineVerbLike { "pregunta"sv, "cuenta"sv, "compra"sv, "visita"sv, "ayuda"sv,
    "vuelta"sv, "espera"sv, "entrada"sv, "salida"sv, "comida"sv, "prueba"sv, "oferta"sv, "reserva"sv,
    "queja"sv, "duda"sv, "cita"sv, "charla"sv, "cena"sv, "multa"sv, "firma"sv };
constexpr std::array spanishMasculineVerbLike { "trabajo"sv, "viaje"sv, "paseo"sv, "cambio"sv, "pago"sv,
    "juego"sv, "dibujo"sv, "abrazo"sv, "beso"sv, "uso"sv, "apoyo"sv, "estudio"sv, "envío"sv, "aviso"sv };
constexpr std::array portugueseFeminineVerbLike { "pergunta"sv, "conta"sv, "compra"sv, "visita"sv, "ajuda"sv,
    "volta"sv, "espera"sv, "entrada"sv, "saída"sv, "comida"sv, "prova"sv, "oferta"sv, "reserva"sv, "queixa"sv,
    "dúvida"sv, "conversa"sv, "multa"sv };
constexpr std::array portugueseMasculineVerbLike { "trabalho"sv, "passeio"sv, "pagamento"sv, "desenho"sv,
    "abraço"sv, "beijo"sv, "uso"sv, "estudo"sv, "jantar"sv, "aviso"sv, "apoio"sv };
constexpr std::array frenchFeminineVerbLike { "demande"sv, "visite"sv, "marche"sv, "danse"sv, "pause"sv,
    "course"sv, "promenade"sv, "commande"sv, "entrée"sv, "sortie"sv, "chance"sv, "réserve"sv };
constexpr std::array frenchMasculineVerbLike { "appel"sv, "rêve"sv, "souci"sv, "choix"sv, "achat"sv,
    "envoi"sv, "essai"sv, "dessin"sv, "jeu"sv, "conseil"sv };

constexpr std::array frenchFeminineNouns { "voiture"sv, "maison"sv, "idée"sv, "chambre"sv, "cuisine"sv,
    "ville"sv, "rue"sv, "école"sv, "famille"sv, "fille"sv, "femme"sv, "mère"sv, "sœur"sv, "tante"sv,
    "semaine"sv, "nuit"sv, "soirée"sv, "journée"sv, "année"sv, "heure"sv, "minute"sv, "fenêtre"sv, "chaise"sv,
    "lampe"sv, "clé"sv, "fête"sv, "plage"sv, "banque"sv, "gare"sv, "boutique"sv, "pharmacie"sv, "réunion"sv,
    "salle"sv, "photo"sv, "musique"sv, "chanson"sv, "lettre"sv, "carte"sv, "réponse"sv, "histoire"sv, "vie"sv,
    "santé"sv, "eau"sv, "viande"sv, "pomme"sv, "soupe"sv, "bière"sv, "tasse"sv, "bouteille"sv, "robe"sv,
    "chemise"sv, "veste"sv, "montagne"sv, "mer"sv, "forêt"sv, "fleur"sv, "neige"sv, "pluie"sv, "entreprise"sv,
    "équipe"sv, "erreur"sv, "raison"sv, "langue"sv, "main"sv, "tête"sv, "bouche"sv, "jambe"sv, "dent"sv,
    "table"sv, "voisine"sv, "amie"sv };
constexpr std::array frenchMasculineNouns { "travail"sv, "bureau"sv, "train"sv, "bus"sv, "avion"sv, "vélo"sv,
    "restaurant"sv, "magasin"sv, "jardin"sv, "parc"sv, "pays"sv, "monde"sv, "jour"sv, "matin"sv, "soir"sv,
    "mois"sv, "week-end"sv, "temps"sv, "film"sv, "message"sv, "téléphone"sv, "ordinateur"sv, "billet"sv,
    "cadeau"sv, "café"sv, "thé"sv, "vin"sv, "pain"sv, "gâteau"sv, "repas"sv, "lit"sv, "chien"sv, "chat"sv,
    "frère"sv, "père"sv, "oncle"sv, "garçon"sv, "ami"sv, "médecin"sv, "docteur"sv, "hôpital"sv, "hôtel"sv,
    "musée"sv, "cinéma"sv, "théâtre"sv, "projet"sv, "rapport"sv, "courriel"sv, "prix"sv, "sac"sv, "manteau"sv,
    "pantalon"sv, "chapeau"sv, "soleil"sv, "ciel"sv, "vent"sv, "quartier"sv, "appartement"sv, "immeuble"sv,
    "ascenseur"sv, "escalier"sv, "salon"sv, "stylo"sv, "papier"sv, "journal"sv, "lac"sv, "arbre"sv,
    "voisin"sv, "livreur"sv };

constexpr std::array spanishFeminineNouns { "casa"sv, "mesa"sv, "silla"sv, "puerta"sv, "ventana"sv,
    "cocina"sv, "calle"sv, "playa"sv, "montaña"sv, "noche"sv, "semana"sv, "hora"sv, "fiesta"sv, "familia"sv,
    "madre"sv, "hermana"sv, "hija"sv, "mujer"sv, "chica"sv, "amiga"sv, "leche"sv, "carne"sv, "fruta"sv,
    "sopa"sv, "cerveza"sv, "botella"sv, "taza"sv, "camisa"sv, "falda"sv, "chaqueta"sv, "carta"sv, "foto"sv,
    "llave"sv, "película"sv, "música"sv, "respuesta"sv, "empresa"sv, "oficina"sv, "tienda"sv, "escuela"sv,
    "iglesia"sv, "farmacia"sv, "biblioteca"sv, "cama"sv, "ropa"sv, "nieve"sv, "lluvia"sv, "luz"sv, "flor"sv,
    "cabeza"sv, "mano"sv, "boca"sv, "pierna"sv, "clase"sv, "reunión"sv, "gente"sv, "vez"sv, "llamada"sv,
    "moto"sv, "bicicleta"sv, "camiseta"sv, "sal"sv };
constexpr std::array spanishMasculineNouns { "coche"sv, "perro"sv, "gato"sv, "año"sv, "mes"sv, "dinero"sv,
    "teléfono"sv, "móvil"sv, "ordenador"sv, "tren"sv, "autobús"sv, "avión"sv, "barco"sv, "hotel"sv,
    "restaurante"sv, "museo"sv, "parque"sv, "mercado"sv, "supermercado"sv, "hospital"sv, "banco"sv,
    "colegio"sv, "jardín"sv, "piso"sv, "cuarto"sv, "baño"sv, "salón"sv, "padre"sv, "hermano"sv, "hijo"sv,
    "hombre"sv, "chico"sv, "amigo"sv, "niño"sv, "médico"sv, "café"sv, "vino"sv, "pan"sv, "queso"sv,
    "pescado"sv, "pollo"sv, "arroz"sv, "desayuno"sv, "almuerzo"sv, "postre"sv, "vaso"sv, "plato"sv,
    "regalo"sv, "billete"sv, "periódico"sv, "correo"sv, "papel"sv, "lápiz"sv, "bolígrafo"sv, "árbol"sv,
    "sol"sv, "cielo"sv, "viento"sv, "invierno"sv, "verano"sv, "otoño"sv, "país"sv, "pueblo"sv, "mundo"sv,
    "partido"sv, "equipo"sv, "examen"sv, "resumen"sv, "proyecto"sv, "informe"sv, "libro"sv };

constexpr std::array portugueseFeminineNouns { "casa"sv, "mesa"sv, "cadeira"sv, "janela"sv, "cozinha"sv,
    "rua"sv, "praia"sv, "montanha"sv, "noite"sv, "semana"sv, "hora"sv, "festa"sv, "família"sv, "mãe"sv,
    "irmã"sv, "filha"sv, "mulher"sv, "amiga"sv, "água"sv, "carne"sv, "fruta"sv, "sopa"sv, "cerveja"sv,
    "garrafa"sv, "chávena"sv, "camisa"sv, "saia"sv, "carta"sv, "fotografia"sv, "foto"sv, "chave"sv,
    "música"sv, "resposta"sv, "ideia"sv, "empresa"sv, "loja"sv, "escola"sv, "igreja"sv, "farmácia"sv,
    "biblioteca"sv, "cama"sv, "roupa"sv, "neve"sv, "chuva"sv, "luz"sv, "flor"sv, "cabeça"sv, "mão"sv,
    "boca"sv, "perna"sv, "aula"sv, "reunião"sv, "gente"sv, "vez"sv, "livraria"sv, "bicicleta"sv, "ponte"sv,
    "árvore"sv, "cor"sv, "dor"sv, "parede"sv, "sala"sv, "calça"sv, "camisola"sv, "nuvem"sv, "pele"sv,
    "febre"sv, "fome"sv, "sede"sv };
constexpr std::array portugueseMasculineNouns { "carro"sv, "livro"sv, "cão"sv, "gato"sv, "ano"sv, "mês"sv,
    "dinheiro"sv, "telefone"sv, "telemóvel"sv, "computador"sv, "comboio"sv, "autocarro"sv, "avião"sv,
    "barco"sv, "hotel"sv, "restaurante"sv, "museu"sv, "parque"sv, "mercado"sv, "supermercado"sv, "hospital"sv,
    "banco"sv, "jardim"sv, "quarto"sv, "pai"sv, "irmão"sv, "filho"sv, "homem"sv, "amigo"sv, "menino"sv,
    "médico"sv, "café"sv, "vinho"sv, "pão"sv, "queijo"sv, "peixe"sv, "frango"sv, "arroz"sv, "almoço"sv,
    "copo"sv, "prato"sv, "bilhete"sv, "jornal"sv, "correio"sv, "papel"sv, "sol"sv, "céu"sv, "vento"sv,
    "inverno"sv, "verão"sv, "outono"sv, "país"sv, "mundo"sv, "jogo"sv, "exame"sv, "projeto"sv, "relatório"sv,
    "escritório"sv, "filme"sv };

constexpr NounList frenchNouns { frenchFeminineNouns, frenchMasculineNouns, false, frenchFeminineVerbLike,
    frenchMasculineVerbLike };
constexpr NounList spanishNouns { spanishFeminineNouns, spanishMasculineNouns, false, spanishFeminineVerbLike,
    spanishMasculineVerbLike };
constexpr NounList portugueseNouns { portugueseFeminineNouns, portugueseMasculineNouns, true,
    portugueseFeminineVerbLike, portugueseMasculineVerbLike };

NounList nounsFor(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::franch:
        return frenchNouns;
    case WritingLanguage::spanish:
        return spanishNouns;
    case WritingLanguage::portuguese:
        return portugueseNouns;
    case WritingLanguage::deutsch:
    case WritingLanguage::english:
        break;
    }
    return {};
}

// German articles change with case as well as gender ("der" is also a feminine dative), so only
// the subject that opens a sentence, followed by a singular verb, is checked: there the article
// is nominative singular and tells the gender ("Die Auto ist" -> "Das Auto ist"). The nouns are
// everyday ones of one gender, their plurals different or told apart by the verb.
constexpr std::array germanMasculineNouns { "Tisch"sv, "Stuhl"sv, "Hund"sv, "Baum"sv, "Zug"sv, "Bus"sv,
    "Film"sv, "Brief"sv, "Tag"sv, "Abend"sv, "Vater"sv, "Bruder"sv, "Sohn"sv, "Mann"sv, "Freund"sv,
    "Lehrer"sv, "Arzt"sv, "Kaffee"sv, "Tee"sv, "Wein"sv, "Apfel"sv, "Kuchen"sv, "Schlüssel"sv, "Computer"sv,
    "Garten"sv, "Park"sv, "Laden"sv, "Markt"sv, "Weg"sv, "Platz"sv, "Raum"sv, "Wagen"sv, "Himmel"sv,
    "Regen"sv, "Schnee"sv, "Wind"sv, "Winter"sv, "Sommer"sv, "Kopf"sv, "Fuß"sv, "Name"sv, "Preis"sv,
    "Termin"sv, "Urlaub"sv, "Koffer"sv, "Fehler"sv, "Plan"sv, "Schrank"sv, "Kühlschrank"sv, "Teller"sv,
    "Löffel"sv, "Fernseher"sv, "Bahnhof"sv, "Flughafen"sv, "Unterricht"sv, "Kollege"sv, "Nachbar"sv,
    "Chef"sv };
constexpr std::array germanFeminineNouns { "Lampe"sv, "Tür"sv, "Küche"sv, "Stadt"sv, "Straße"sv, "Schule"sv,
    "Frau"sv, "Mutter"sv, "Schwester"sv, "Tochter"sv, "Katze"sv, "Blume"sv, "Uhr"sv, "Woche"sv, "Nacht"sv,
    "Zeit"sv, "Arbeit"sv, "Reise"sv, "Familie"sv, "Firma"sv, "Farbe"sv, "Sonne"sv, "Musik"sv, "Milch"sv,
    "Suppe"sv, "Tasche"sv, "Flasche"sv, "Tasse"sv, "Brille"sv, "Hose"sv, "Jacke"sv, "Karte"sv, "Idee"sv,
    "Frage"sv, "Antwort"sv, "Nummer"sv, "Adresse"sv, "Stunde"sv, "Minute"sv, "Kirche"sv, "Post"sv,
    "Polizei"sv, "Treppe"sv, "Wand"sv, "Luft"sv, "Welt"sv, "Sprache"sv, "Geschichte"sv, "Party"sv,
    "Kollegin"sv, "Nachbarin"sv, "Freundin"sv };
constexpr std::array germanNeuterNouns { "Haus"sv, "Auto"sv, "Buch"sv, "Kind"sv, "Bett"sv, "Fenster"sv,
    "Zimmer"sv, "Bild"sv, "Glas"sv, "Wasser"sv, "Brot"sv, "Bier"sv, "Essen"sv, "Geld"sv, "Handy"sv,
    "Telefon"sv, "Fahrrad"sv, "Hotel"sv, "Restaurant"sv, "Kino"sv, "Theater"sv, "Büro"sv, "Land"sv, "Dorf"sv,
    "Jahr"sv, "Wetter"sv, "Spiel"sv, "Lied"sv, "Problem"sv, "Ende"sv, "Geschenk"sv, "Ticket"sv, "Konto"sv,
    "Paket"sv, "Licht"sv, "Radio"sv, "Foto"sv, "Papier"sv, "Messer"sv, "Hemd"sv, "Kleid"sv, "Obst"sv,
    "Gemüse"sv, "Fleisch"sv, "Frühstück"sv, "Wochenende"sv, "Gespräch"sv, "Meer"sv, "Tier"sv, "Pferd"sv,
    "Schiff"sv, "Flugzeug"sv, "Konzert"sv };
// Masculine and neuter nouns whose plural is the singular ("die Lehrer", "die Zimmer").
constexpr std::array germanPluralLikeSingular { "er"sv, "el"sv, "en"sv, "chen"sv, "lein"sv };
// Diminutives are neuter whatever the noun.
constexpr std::array germanNeuterEndings { "chen"sv, "lein"sv };
constexpr std::array germanSingularVerbs { "ist"sv, "war"sv, "wird"sv, "wurde"sv, "hat"sv, "hatte"sv,
    "kann"sv, "muss"sv, "soll"sv, "darf"sv, "will"sv, "mag"sv, "liegt"sv, "steht"sv, "kommt"sv, "geht"sv,
    "fährt"sv, "gehört"sv, "bleibt"sv, "sieht"sv, "macht"sv, "kostet"sv, "schmeckt"sv, "läuft"sv, "beginnt"sv,
    "fängt"sv, "funktioniert"sv, "klingt"sv, "passt"sv, "fehlt"sv, "gefällt"sv, "hängt"sv, "heißt"sv,
    "sitzt"sv, "schläft"sv, "spielt"sv, "wartet"sv };

const GenderTable* tableFor(WritingLanguage language)
{
    return languageTable(language, germanTable, frenchTable, spanishTable, portugueseTable);
}

bool endsWithAny(std::string_view noun, std::span<const std::string_view> endings)
{
    // An ending must leave a stem: "age" alone is a noun of its own.
    return std::ranges::any_of(endings, [&](std::string_view ending) {
        return noun == ending || (noun.size() > ending.size() + 1 && noun.ends_with(ending));
    });
}

std::optional<std::string_view> swapped(std::span<const Swap> swaps, std::string_view article)
{
    for (const auto& swap : swaps)
        if (swap.article == article)
            return swap.other;
    return std::nullopt;
}

// The article `article` should be before `noun`, if it is not `article`.
std::optional<std::string_view> agreeing(const GenderTable& table, const NounList& nouns,
    std::string_view article, std::string_view noun, bool opensSentence)
{
    if (contains(table.exceptions, noun))
        return std::nullopt;
    if (contains(spanishFeminineWithEl, noun)) {
        if (article == "la")
            return "el"sv;
        if (article == "una")
            return "un"sv;
        return std::nullopt;
    }
    const bool indefinite = contains(indefiniteArticles, article);
    if (const auto feminine = swapped(table.toFeminine, article); feminine
        && (endsWithAny(noun, table.feminineEndings) || contains(nouns.feminine, noun)
            || (indefinite && contains(nouns.feminineVerbLike, noun))))
        return feminine;
    if (const auto masculine = swapped(table.toMasculine, article); masculine
        && (endsWithAny(noun, table.masculineEndings)
            || (contains(nouns.masculine, noun) && (opensSentence || !nouns.masculineOnlyOpening))
            || (indefinite && contains(nouns.masculineVerbLike, noun))))
        return masculine;
    return std::nullopt;
}

bool opensSentence(const std::vector<Token>& tokens, std::size_t i)
{
    std::size_t k = i;
    if (k >= 1 && isInlineSpace(tokens[k - 1]))
        --k;
    return k == 0 || isTerminator(tokens[k - 1]);
}

} // namespace

std::optional<std::string_view> germanArticle(std::string_view noun)
{
    if (contains(germanMasculineNouns, noun))
        return "der"sv;
    if (contains(germanFeminineNouns, noun) || endsWithAny(noun, germanFeminine))
        return "die"sv;
    if (contains(germanNeuterNouns, noun) || endsWithAny(noun, germanNeuterEndings))
        return "das"sv;
    return std::nullopt;
}

namespace {

// "Die Auto ist …" -> "Das Auto ist …": a sentence's opening article, its noun and a singular verb.
void fixGermanSubjects(std::vector<Token>& tokens)
{
    for (std::size_t i = 0; i + 4 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || !isInlineSpace(tokens[i + 1]) || tokens[i + 2].kind != Kind::word
            || !isInlineSpace(tokens[i + 3]) || tokens[i + 4].kind != Kind::word || !opensSentence(tokens, i))
            continue;
        const std::string article = normalized(tokens[i].text);
        if (article != "der" && article != "die" && article != "das")
            continue;
        if (!contains(germanSingularVerbs, std::string_view(tokens[i + 4].text)))
            continue;
        const std::string_view noun = tokens[i + 2].text;
        const auto wanted = germanArticle(noun);
        if (!wanted || *wanted == article)
            continue;
        // "Der Frau gehört das Haus": "der" is also the feminine dative. "Die Lehrer": a plural
        // like the singular, whose verb may be the slip.
        if (article == "der" && *wanted == "die")
            continue;
        if (article == "die" && endsWithAny(noun, germanPluralLikeSingular))
            continue;
        tokens[i].text = text::withCaseOf(tokens[i].text, *wanted);
    }
}

// "ein gute Idee" -> "eine gute Idee", "einen neue Jacke" -> "eine neue Jacke": "ein", "kein",
// "mein", "dein" and their "-en" forms are never right before a feminine singular noun, with or
// without an adjective in its "-e" form between. "ein schöner Haus" -> "ein schönes Haus": after
// "ein" an adjective before a neuter noun ends in "-es".
void fixGermanIndefinites(std::vector<Token>& tokens)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> feminineOf { {
        { "ein", "eine" },
        { "kein", "keine" },
        { "mein", "meine" },
        { "dein", "deine" },
        { "einen", "eine" },
        { "keinen", "keine" },
        { "meinen", "meine" },
        { "deinen", "deine" },
    } };
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || !isInlineSpace(tokens[i + 1]) || tokens[i + 2].kind != Kind::word)
            continue;
        const std::string article = normalized(tokens[i].text);
        const auto feminine
            = std::ranges::find_if(feminineOf, [&](const auto& p) { return p.first == article; });
        if (feminine == feminineOf.end())
            continue;
        std::size_t noun = i + 2;
        static constexpr std::array determiners { "eine"sv, "einen"sv, "diese"sv, "jene"sv, "keine"sv,
            "meine"sv, "deine"sv, "seine"sv, "ihre"sv, "unsere"sv, "eure"sv, "welche"sv, "jede"sv, "alle"sv,
            "einer"sv, "dieser"sv, "jeder"sv, "keiner"sv, "unser"sv, "euer"sv };
        const std::string_view between = tokens[noun].text;
        if (contains(determiners, normalized(between)))
            continue; // "Sie meinen eine Frau": a verb, not an article
        const bool adjectiveBetween = !text::startsUpper(between) && between.size() > 3
            && noun + 2 < tokens.size() && isInlineSpace(tokens[noun + 1])
            && tokens[noun + 2].kind == Kind::word;
        if (adjectiveBetween)
            noun += 2;
        const std::string_view written = tokens[noun].text;
        if (!text::startsUpper(written) || text::isAllUpper(written))
            continue;
        const bool isFeminine
            = contains(germanFeminineNouns, written) || endsWithAny(written, germanFeminine);
        if (isFeminine && (!adjectiveBetween || between.ends_with('e'))) {
            tokens[i].text = text::withCaseOf(tokens[i].text, feminine->second);
        } else if (adjectiveBetween && !article.ends_with("en") && between.ends_with("er")
            && contains(germanNeuterNouns, written)) {
            const std::string adjective(between);
            tokens[i + 2].text = adjective.substr(0, adjective.size() - 1) + "s";
        }
    }
}

// "Ich habe der Buch gelesen" -> "das Buch": "der" and "die" are never right before a neuter
// singular noun whose plural differs. After a preposition the case may be dative ("dem") and
// after a comma "der" may open a relative clause, so those are left alone.
void fixGermanNeuterObjects(std::vector<Token>& tokens)
{
    static constexpr std::array prepositions { "mit"sv, "von"sv, "zu"sv, "aus"sv, "bei"sv, "nach"sv, "seit"sv,
        "in"sv, "an"sv, "auf"sv, "über"sv, "unter"sv, "vor"sv, "hinter"sv, "neben"sv, "zwischen"sv, "für"sv,
        "durch"sv, "gegen"sv, "ohne"sv, "um"sv, "wegen"sv, "trotz"sv, "während"sv, "außer"sv, "gegenüber"sv };
    for (std::size_t i = 2; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || !isInlineSpace(tokens[i + 1]) || tokens[i + 2].kind != Kind::word
            || !isInlineSpace(tokens[i - 1]) || tokens[i - 2].kind != Kind::word)
            continue;
        const std::string article = normalized(tokens[i].text);
        if ((article != "der" && article != "die") || text::startsUpper(tokens[i].text))
            continue;
        const std::string_view noun = tokens[i + 2].text;
        if (!contains(germanNeuterNouns, noun) || endsWithAny(noun, germanPluralLikeSingular)
            || noun.ends_with('e'))
            continue;
        if (contains(prepositions, normalized(tokens[i - 2].text)))
            continue;
        // "Ich gebe der Kind das Buch": a second object after it makes "der" a dative ("dem").
        static constexpr std::array articles { "der"sv, "die"sv, "das"sv, "den"sv, "dem"sv, "ein"sv, "eine"sv,
            "einen"sv, "einem"sv };
        bool secondObject = false;
        for (std::size_t k = i + 4, seen = 0; k < tokens.size() && seen < 2; k += 2, ++seen)
            secondObject = secondObject
                || (tokens[k].kind == Kind::word && isInlineSpace(tokens[k - 1])
                    && contains(articles, normalized(tokens[k].text)));
        if (secondObject)
            continue;
        tokens[i].text = text::withCaseOf(tokens[i].text, "das");
    }
}

} // namespace

std::optional<bool> isFeminineNoun(std::string_view noun, WritingLanguage language)
{
    const GenderTable* table = tableFor(language);
    if (!table || language == WritingLanguage::deutsch || contains(table->exceptions, noun))
        return std::nullopt;
    const NounList nouns = nounsFor(language);
    if (language == WritingLanguage::spanish && contains(spanishFeminineWithEl, noun))
        return true;
    const bool feminine = endsWithAny(noun, table->feminineEndings) || contains(nouns.feminine, noun)
        || contains(nouns.feminineVerbLike, noun);
    const bool masculine = endsWithAny(noun, table->masculineEndings) || contains(nouns.masculine, noun)
        || contains(nouns.masculineVerbLike, noun);
    if (feminine == masculine)
        return std::nullopt;
    return feminine;
}

bool isGermanMasculineOrNeuter(std::string_view noun)
{
    return contains(germanMasculineNouns, noun) || contains(germanNeuterNouns, noun);
}

std::string fixArticleGender(std::string_view text, WritingLanguage language)
{
    const GenderTable* table = tableFor(language);
    if (!table)
        return std::string(text);
    auto tokens = text::tokenize(text);
    if (language == WritingLanguage::deutsch) {
        fixGermanSubjects(tokens);
        fixGermanIndefinites(tokens);
        fixGermanNeuterObjects(tokens);
    }
    const NounList nouns = nounsFor(language);
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || !isInlineSpace(tokens[i + 1]) || tokens[i + 2].kind != Kind::word)
            continue;
        const Token& nounToken = tokens[i + 2];
        // A capital is a name ("La Paz", "El Salvador"), except on German nouns.
        if (text::startsUpper(nounToken.text) != table->capitalNouns)
            continue;
        const std::string article = normalized(tokens[i].text);
        // An article that may be a pronoun or a preposition: not after a word that makes it one,
        // nor after a capitalised word, which may be a name ("Marie la partage").
        if (contains(table->alsoPronouns, article) && i >= 2 && isInlineSpace(tokens[i - 1])
            && tokens[i - 2].kind == Kind::word
            && (contains(table->notAnArticleAfter, normalized(tokens[i - 2].text))
                || text::startsUpper(tokens[i - 2].text)))
            continue;
        if (table->afterCommaIsPronoun && article == "das" && i >= 1) {
            std::size_t k = i;
            if (isInlineSpace(tokens[k - 1]))
                --k;
            if (k >= 1 && isMark(tokens[k - 1], ","))
                continue;
        }
        if (const auto to
            = agreeing(*table, nouns, article, normalized(nounToken.text), opensSentence(tokens, i))) {
            tokens[i].text = text::withCaseOf(tokens[i].text, *to);
            continue;
        }
        // "un buena idea" -> "una buena idea": an adjective in its feminine "-a" between a
        // masculine indefinite article and a feminine noun agrees with the noun, so the article
        // is the slip.
        if ((article == "un" || article == "um") && i + 4 < tokens.size() && isInlineSpace(tokens[i + 3])
            && tokens[i + 4].kind == Kind::word && !text::startsUpper(tokens[i + 4].text)) {
            const std::string adjective = normalized(nounToken.text);
            const std::string noun = normalized(tokens[i + 4].text);
            // French: the feminine of an adjective that goes before its noun ("un nouvelle
            // voiture" -> "une"); a word that may be a noun ("un livre photo") is no sign.
            static constexpr std::array frenchFemininePrenominal { "petite"sv, "grande"sv, "belle"sv,
                "nouvelle"sv, "vieille"sv, "bonne"sv, "mauvaise"sv, "jolie"sv, "grosse"sv, "longue"sv,
                "haute"sv, "première"sv, "dernière"sv, "vraie"sv, "seule"sv, "courte"sv, "meilleure"sv };
            if (language == WritingLanguage::franch) {
                if (contains(frenchFemininePrenominal, adjective)
                    && (endsWithAny(noun, table->feminineEndings) || contains(nouns.feminine, noun)
                        || contains(nouns.feminineVerbLike, noun)))
                    if (const auto to = swapped(table->toFeminine, article))
                        tokens[i].text = text::withCaseOf(tokens[i].text, *to);
                continue;
            }
            if (adjective.size() > 2 && adjective.ends_with('a')
                && !endsWithAny(adjective, table->masculineEndings) && !contains(nouns.masculine, adjective)
                && !contains(nouns.feminine, adjective)
                && (endsWithAny(noun, table->feminineEndings) || contains(nouns.feminine, noun)
                    || contains(nouns.feminineVerbLike, noun)))
                if (const auto to = swapped(table->toFeminine, article))
                    tokens[i].text = text::withCaseOf(tokens[i].text, *to);
        }
    }
    return text::join(tokens);
}

} // namespace lumetta::rules
