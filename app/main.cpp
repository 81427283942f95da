#include "Program.h"

int main(int argc, char** argv)
{
    zorbelin::toolkit::TApplication application(argc, argv);
    zorbelin::app::UseModelArithmetic(application);
    application.Initialize();
    zorbelin::app::CreateForms(application);
    return application.Run();
}
