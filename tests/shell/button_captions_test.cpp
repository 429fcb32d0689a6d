// Every shell form's buttons show their whole captions.
#include "shell/frm_tour.h"
#include "shell_fixture.h"
#include "support/button_captions.h"

#include <memory>
#include <vector>

namespace
{

// Checks the button captions of five forms built here, then of the splash and menu, which are
// reached through global pointers after start-up.
TEST_F(ShellTest, EveryFormShowsItsWholeCaptions)
{
    startUp();
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.emplace_back(new FrmWelcome);
    forms.emplace_back(new FrmAbout);
    forms.emplace_back(new FrmTechSupport);
    forms.emplace_back(new FrmHelp);
    forms.emplace_back(new FrmTour);
    for (const auto &form : forms)
        pf::test::ExpectCaptionsFit(*form);
    // Kept out of the vector, which deletes its forms at the end.
    pf::test::ExpectCaptionsFit(*frmLogo);
    pf::test::ExpectCaptionsFit(*frmMenu);
}

} // namespace
