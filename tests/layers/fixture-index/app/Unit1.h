/* Holds one untyped pointer, private by the class default. */
class TForm1 {
    void* BitBtn1;
};
