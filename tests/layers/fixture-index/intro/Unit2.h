/* An empty class, complete but without members. */
class TForm2 {};
