// The one check of what a pass or a listing is asked for, as the main
// window, the report window and the command line use it.
#include <gtest/gtest.h>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Request.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

const QString kTables = "Debe seleccionar un elemento de la lista de tablas !";
const QString kActions = "Debe seleccionar un elemento de la lista de tipos de acción !";

TEST(ActionCode, WordsAndCodesInAnyCase) {
  struct Row {
    QString in, code;
  };
  // Case and outer blanks do not matter, but the whole text has to match: "A'" is not taken for A,
  // and anything unknown gives an empty code.
  for (const Row& r : {Row{"Adiciona", "A"}, Row{" actualiza ", "U"}, Row{"ELIMINA", "D"},
                       Row{"d", "D"}, Row{"X", ""}, Row{"", ""}, Row{"A'", ""}})
    EXPECT_EQ(ActionCode(r.in), r.code) << r.in.toStdString();
  EXPECT_EQ(ActionWords(), (QStringList{"Adiciona", "Actualiza", "Elimina"}));
}

TEST(CheckRequest, FirstFailureInTheOrderOfTheWindows) {
  struct Row {
    // The rows below fill the form by position: by table, table, table required (a listing), by
    // action, action, by dates, first day, last day.
    RequestForm form;
    QString message;  // empty: accepted
    RequestField field;
  };
  // Several rows are wrong in more than one field, and only the first failure in the order of
  // checking may be reported. Fields whose option is off are not looked at: "Trucks" with the
  // table option off leads to the action's message, and the junk in the last row is accepted. A
  // range in reverse order is blamed on its last day.
  const Row rows[] = {
      // The main window: dates, then table, then action.
      {{true, "", false, true, "", true, "32-01-2024", "01-02-2024"},
       "Fecha inicial Incorrecta !",
       RequestField::From},
      {{true, "Carrier", false, false, "", true, "01-02-2024", "__-__-____"},
       "Fecha Final Incorrecta !",
       RequestField::To},
      {{false, "", false, false, "", true, "05-03-2024", "01-03-2024"},
       "Intervalo de fechas Incorrecto !",
       RequestField::To},
      {{true, "", false, true, "", false, "", ""}, kTables, RequestField::Table},
      {{true, "Trucks", false, false, "", false, "", ""}, kTables, RequestField::Table},
      {{false, "Trucks", false, true, "", false, "", ""}, kActions, RequestField::Action},
      {{false, "", false, true, "X", false, "", ""}, kActions, RequestField::Action},
      // A listing: its table first, whatever else is wrong.
      {{false, "", true, false, "", true, "x", "y"}, kTables, RequestField::Table},
      {{false, "Customer", true, true, "", true, "x", "y"},
       "Fecha inicial Incorrecta !",
       RequestField::From},
      // Accepted: equal days, words or codes.
      {{true, "carriers", false, true, "Elimina", true, "05-03-2024", "05-03-2024"},
       "",
       RequestField::None},
      {{false, "Nothing checked", false, false, "junk", false, "junk", ""}, "", RequestField::None},
  };
  for (const Row& r : rows) {
    const CheckedRequest c = CheckRequest(r.form);
    // An empty message stands for acceptance, so ok and the message can never disagree.
    EXPECT_EQ(c.ok, r.message.isEmpty()) << r.message.toStdString();
    EXPECT_EQ(c.message, r.message);
    EXPECT_EQ(c.field, r.field) << r.message.toStdString();
  }
}

TEST(CheckRequest, GivesTheEntityActionCodeAndDays) {
  RequestForm form;
  form.byTable = true;
  // Blanks, lower case and the plural all still lead to the Carrier entity.
  form.table = " carriers ";
  form.byAction = true;
  form.action = "Elimina";
  form.byDates = true;
  form.from = "05-03-2024";
  form.to = "07-03-2024";
  const CheckedRequest c = CheckRequest(form);
  ASSERT_TRUE(c.ok);
  // Addresses are compared: the result points at the one shared entity, not at a copy.
  EXPECT_EQ(c.entity, &EntityOf(EntityId::Carrier));
  EXPECT_EQ(c.action, "D");
  EXPECT_EQ(c.from, QDate(2024, 3, 5));
  EXPECT_EQ(c.to, QDate(2024, 3, 7));

  // A form with nothing chosen is valid. It gives a null entity, an empty action and no dates,
  // which a pass request reads as every table, every action and the waiting rows.
  const CheckedRequest none = CheckRequest(RequestForm{});
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.entity, nullptr);
  EXPECT_TRUE(none.action.isEmpty());
  EXPECT_FALSE(none.from.has_value());
}

}  // namespace
}  // namespace vyk6::test
