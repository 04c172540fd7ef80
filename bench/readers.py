"""The three programs compare.py drives, each with its own keys and the
screens that show a key's work done, and the predicates on those screens.

Keys: End is folio's End, less's and vim's G; Home is folio's Home, less's g
and vim's gg; a search is folio's S, the phrase, Enter, and the others' /,
the phrase, Enter; the next hit is folio's Enter at its prompt and the
others' n. Right after End (folio and less): Up is folio's Up arrow and
less's k, Page Up folio's Page Up and less's b, Home as above, End is End
and Up sent together (a second End changes nothing on the screen), and the
search its first key (S or /) until its box or prompt shows.
"""
from chapters import FIRST, LAST, PHRASE_COLUMN, TAIL, line_prefix, tail_prefix
from pty_session import ROWS, Session

SLOW = 900.0  # the longest any one step may take

def rows_start(*pairs):
    """Screen rows n start with the texts: pairs of (n, text)."""
    return lambda s: all(s.rows()[n].startswith(t) for n, t in pairs)


def any_row_starts(text):
    return lambda s: any(r.startswith(text) for r in s.rows())


def type_each(s, text, shown):
    """Types text one key at a time, each once the one before has shown."""
    for n in range(1, len(text) + 1):
        s.send_until(text[n - 1].encode(), lambda x, t=text[:n]: shown(x, t))


def menu_shown(s):
    return "QUIT" in s.text()


def folio_prompt(s):
    return "to continue search" in s.rows()[ROWS - 1]


def cell_look(s, y):
    c = s.screen.buffer[y][0]
    return c.fg, c.bg, c.reverse


def tail_number(row):
    return int(row[5:11]) if row.startswith("Tail ") and row[5:11].isdigit() else None


# The last page of a prose chapter shows its last ROWS - 1 lines: the tail's
# lines from END_TOP on, then LAST.
END_TOP = TAIL - (ROWS - 3)


def up_shown(s):
    """The page a line back from the last one: a tail line more on top."""
    return rows_start((0, tail_prefix(END_TOP - 1)), (ROWS - 2, tail_prefix(TAIL)))(s)


def page_up_shown(s):
    """A page back from the last one: only tail lines from before END_TOP."""
    n = tail_number(s.rows()[0])
    return n is not None and n < END_TOP - 1 and not any_row_starts(LAST)(s)


AFTER_END_KEYS = ("Up", "Page Up", "Home", "End", "search")


def after_end_shown(reader, key):
    """The screen that shows the key after End done."""
    return {"Up": up_shown, "Page Up": page_up_shown, "Home": rows_start((0, FIRST)),
            "End": up_shown, "search": reader.search_box}[key]


class Folio:
    name = "folio"

    def __init__(self, binary):
        self.binary = binary

    def start(self, ctx, book, term, first_page):
        s = Session([self.binary], book, term, ctx.home)
        t_menu = s.wait_for(menu_shown) - s.start
        s.settle()
        s.opening = s.timed(b"\r", first_page)
        return s, t_menu + s.opening

    def end(self, s):
        return s.key("kend")

    def home(self, s):
        return s.key("khome")

    def after_end(self, s):
        return {"Up": s.key("kcuu1"), "Page Up": s.key("kpp"), "Home": s.key("khome"),
                "End": s.key("kend") + s.key("kcuu1"), "search": b"s"}

    @staticmethod
    def search_box(s):
        return "What are you looking for?" in s.text()

    def search(self, s, phrase, shown):
        """Seconds from Enter after the phrase to the screen `shown` accepts."""
        s.send_until(b"s", self.search_box)
        s.settle()
        type_each(s, phrase, lambda x, t: any(t in r for r in x.rows()))
        s.settle()
        return s.timed(b"\r", shown, limit=SLOW)

    @staticmethod
    def found(text):
        """A hit on the line that starts with text, and the prompt."""
        return lambda s: any_row_starts(text)(s) and folio_prompt(s)

    @staticmethod
    def not_found(s):
        return "Nothing found." in s.rows()[ROWS - 1]

    next_hit = b"\r"

    @staticmethod
    def hit_shown(k):
        """The hit screen of line k: ten lines before it at the top, the hit
        line in the text's colours reversed, the prompt on row 25."""
        top = max(1, k - 10)
        y = k - top

        def shown(s):
            if not (rows_start((0, line_prefix(top)), (y, line_prefix(k)))(s) and folio_prompt(s)):
                return False
            return cell_look(s, y) != cell_look(s, y + 1 if y + 1 < ROWS - 1 else y - 1)

        return shown

    def scroll_keys(self, s):
        return [("own", None, s.key("kcud1")), ("arrow", None, s.key("kcud1"))]


def bottom_prompt(s, text):
    return s.rows()[ROWS - 1].startswith(text)


class Less:
    name = "less"
    argv = ["less", "-S", "-I"]

    def start(self, ctx, book, term, first_page):
        s = Session(self.argv + ["ch.txt"], book, term, ctx.home)
        return s, s.wait_for(first_page) - s.start

    def end(self, s):
        return b"G"

    def home(self, s):
        return b"g"

    def after_end(self, s):
        return {"Up": b"k", "Page Up": b"b", "Home": self.home(s), "End": b"Gk", "search": b"/"}

    @staticmethod
    def search_box(s):
        return bottom_prompt(s, "/")

    def search(self, s, phrase, shown):
        s.send_until(b"/", self.search_box)
        type_each(s, phrase, lambda x, t: bottom_prompt(x, "/" + t))
        s.settle()
        return s.timed(b"\r", shown, limit=SLOW)

    @staticmethod
    def found(text):
        return lambda s: any_row_starts(text)(s) and not bottom_prompt(s, "/")

    @staticmethod
    def not_found(s):
        return "Pattern not found" in s.rows()[ROWS - 1]

    next_hit = b"n"

    @staticmethod
    def hit_shown(k):
        """less shows the line of the hit at the top."""
        return lambda s: s.rows()[0].startswith(line_prefix(k)) and not bottom_prompt(s, "/")

    def scroll_keys(self, s):
        return [("own", None, b"j"), ("arrow", None, s.key("kcud1"))]


class Vim(Less):
    name = "vim"
    argv = ["vim", "-R", "-u", "NONE", "-i", "NONE", "-N", "-n",
            "--cmd", "set nowrap ignorecase"]

    def home(self, s):
        return b"gg"

    @staticmethod
    def found(text):
        return any_row_starts(text)

    @staticmethod
    def not_found(s):
        return "E486" in s.rows()[ROWS - 1]

    @staticmethod
    def hit_shown(k):
        """vim moves its cursor to the hit, scrolling only when it must."""
        return lambda s: (s.rows()[s.screen.cursor.y].startswith(line_prefix(k))
                          and s.screen.cursor.x == PHRASE_COLUMN)

    def scroll_keys(self, s):
        def cursor_to_bottom(x):
            x.send_until(b"L", lambda y: y.screen.cursor.y == ROWS - 2)

        return [("own", None, b"\x05"), ("arrow", cursor_to_bottom, s.key("kcud1"))]

