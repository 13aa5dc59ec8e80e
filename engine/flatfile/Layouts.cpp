// The record layouts, one table per record type, written as the positions
// the terminal reads.
#include "Vyk6Lib/Layouts.h"

#include "Vyk6Lib/Entities.h"

#include <initializer_list>

namespace vyk6::flatfile {

namespace {

// Holds, for seven record types, which positions of a flat file record belong to which columns,
// and cuts record lines by them. Every table runs from the 50 header positions to the record's
// length without gap or overlap; Vehicle and Delivery compute their repeated slots in loops and
// append them between fixed rows. The tables are built together on first use and then shared by
// reference. FindLayout leads from a record type name to a table, and SplitRecord and FieldValue
// read a line through the table the caller passes.
struct Row {
  int first;
  int last;
  const char16_t* column;
};

// One label shared by stretches without a column name. A layout may hold it several times, and
// FieldValue then finds just the first: in Vehicle 456 to 723, not 988 to 1050.
constexpr const char16_t* kFiller = u"(filler)";

// Puts the two header fields before the rows, so a table starts at 51 and its first row becomes
// entry 2 of the list. Positions count from 1 with both ends included: {51, 57} covers seven
// characters. Nothing here checks that rows join up, so moving one end means moving the next start
// too.
QList<LayoutField> Fields(std::initializer_list<Row> rows) {
  QList<LayoutField> out{{1, 49, QStringLiteral("(record type)")},
                         {50, 50, QStringLiteral("(action)")}};
  for (const Row& r : rows) out.append({r.first, r.last, QString::fromUtf16(r.column)});
  return out;
}

// clang-format off
Layout Carrier() {
  // The number beside the record type equals the end of the last field, 680 here, and the other
  // tables keep the same rule, so a longer record changes both. A row naming several columns is
  // one field with the whole text as its name: FieldValue finds "State, Zip" but not "State".
  return {EntityOf(EntityId::Carrier).recordType, 680, Fields({
      {51, 57, u"TerminalID"},
      {58, 64, u"CarrierNumber"},
      {65, 114, u"CarrierName"},
      {115, 115, u"TrailerRequired"},
      {116, 116, u"TruckRequired"},
      {117, 131, u"AccessFromTime, AccessToTime, AccessDays"},
      {132, 132, u"EntryType"},
      {133, 133, u"CarrierType"},
      {134, 139, u"InsuranceExpDate"},
      {140, 143, u"SCACCode"},
      {144, 144, u"LockedOut"},
      {145, 150, u"LockoutDate"},
      {151, 230, u"LockoutReason to ICCPermit"},
      {231, 280, u"Address"},
      {281, 330, u"City"},
      {331, 342, u"State, Zip"},
      {343, 362, u"Phone"},
      {363, 382, u"EPANumber, FederalIdNumber"},
      {383, 391, u"LiabilityAmount"},
      {392, 392, u"HazardousExclusion"},
      {393, 399, u"HostCarrierNumber"},
      {400, 405, u"VehicleLiabExpiration"},
      {406, 414, u"VehicleLiabAmount"},
      {415, 420, u"ExcessLiabExpiration"},
      {421, 429, u"ExcessLiabAmount"},
      {430, 435, u"WorkerCompExpiration"},
      {436, 444, u"WorkerCompExpense"},
      {445, 445, u"HostLocked"},
      {446, 451, u"HostLockoutDate"},
      {452, 491, u"HostLockoutReason"},
      {492, 496, u"HostRouteCode"},
      {497, 497, u"POReleaseNumberRequired"},
      {498, 503, u"GeneralExpiration"},
      {504, 512, u"GeneralAmount"},
      {513, 528, u"AccessProfile, MaxLoadAmount"},
      {529, 530, u"OwnConsumption, EnableFullRedirect"},
      {531, 680, kFiller},
  })};
}

Layout Driver() {
  // A name with "to" covers a run of columns kept as one field: 433 to 482 is a single value of 50
  // characters in SplitRecord, not separate dates and times.
  return {EntityOf(EntityId::Driver).recordType, 853, Fields({
      {51, 57, u"TerminalID"},
      {58, 65, u"DriverNumber"},
      {66, 115, u"DriverName"},
      {116, 123, u"CardNumber"},
      {124, 132, u"CardSequence"},
      {133, 134, u"IssueNumber"},
      {135, 141, u"IssueTerminal"},
      {142, 161, u"LicenseNumber"},
      {162, 163, u"Status, TruckRequired"},
      {164, 164, u"TrailerRequired"},
      {165, 165, u"PINRequired"},
      {166, 169, u"PINCode"},
      {170, 177, u"AccessFrom, AccessTo"},
      {178, 184, u"AccessDays"},
      {185, 191, u"CarrierNumber"},
      {192, 201, u"DefaultSupplier"},
      {202, 231, u"DefaultCustomer, DefaultAccount, DefaultDestination"},
      {232, 241, u"TruckLoad, RackControl, MeterProving, LockedOut, LockoutDate"},
      {242, 281, u"LockoutReason"},
      {282, 335, u"TrainingExpDate to StateAgencyExpiration"},
      {336, 345, u"RackOrder"},
      {346, 351, u"LastLoadDate"},
      {352, 355, u"LastLoadTime"},
      {356, 356, u"Language"},
      {357, 362, u"LicenseExpiration"},
      {363, 365, u"DriverType, DisableLoadConfirmation, DisableOrderRetained"},
      {366, 375, u"AccessProfile"},
      {376, 379, u"EmergencyFlag, OtherVehicleFlag, PromptForContract, EnableShipment"},
      {380, 407, u"TimesDriverOverfilled"},
      {408, 432, u"SourceA1 to OutputSeqNumberA5"},
      {433, 482, u"LoadDateA1 to LoadTimeA5"},
      {483, 498, u"TransactionSeqA1 to TransactionSeqA4"},
      {499, 593, u"TerminalIDA1 to InvoiceNumberA5"},
      {594, 600, u"HostLockedOut, HostLockoutDate"},
      {601, 853, kFiller},
  })};
}

Layout Vehicle() {
  // These rows stop at 735, right before the compartments. What is appended below must follow in
  // ascending position, because SplitRecord returns its values in the order of this list.
  Layout v{EntityOf(EntityId::Vehicle).recordType, 1050, Fields({
      {51, 57, u"TerminalID"},
      {58, 64, u"CarrierNumber"},
      {65, 74, u"VehicleNumber"},
      {75, 108, u"State to CertificateNumber"},
      {109, 120, u"CertificateDate, CertificateExpDate"},
      {121, 130, u"InsuranceNumber"},
      {131, 160, u"InsuranceDate to LocalExpiration2"},
      {161, 167, u"IssueTerminal"},
      {168, 174, u"LockedOut, LockoutDate"},
      {175, 214, u"LockoutReason"},
      {215, 215, u"VehicleType"},
      {216, 262, u"GrossVehicleWeight to OrderNumber"},
      {263, 263, u"SealRequired"},
      {264, 275, u"TagExpirationDate, OverweightExpiration"},
      {276, 281, u"OverweightWeight"},
      {282, 299, u"HM183Expiration2 to HM183Expiration4"},
      {300, 300, u"CompatibilityCheck"},
      {301, 311, u"RouteByCarrier, AccessProfile"},
      {312, 316, u"ShipmentFlag to OtherVehicleFlag"},
      {317, 326, u"VSXGroup"},
      {327, 327, u"Preloaded"},
      {328, 334, u"OnTruckTerminalID"},
      {335, 346, u"OnTruckFolio, OnTruckBOL"},
      {347, 348, u"EnableTopLoading, EnableBottomLoading"},
      {349, 358, u"RackOrder"},
      {359, 360, u"OrderType, PromptForContract"},
      {361, 380, u"ConfiguredVehicle, HostVehicle"},
      {381, 382, u"EnableShipmentToPlanned, VRULoading"},
      {383, 405, u"VOCLoading to ProductCompatibility"},
      {406, 415, u"TransactionRefNumber"},
      {416, 452, u"VehicleClass, VehiclePhone, HomeTerminalID"},
      {453, 453, u"Metered"},
      {454, 455, u"NumberofCompartments"},
      {456, 723, kFiller},
      {724, 735, u"UnladenWeight, GrossCombinationWeight"},
  })};
  // Compartments 1 to 5, 21 positions each from 736: size, then the rest.
  for (int k = 1; k <= 5; ++k) {
    // Compartment 5 starts at 736 + 21 * 4 = 820: its size takes 820 to 824 and the rest 825 to
    // 840, which is why the next field begins at 841.
    const int first = 736 + 21 * (k - 1);
    v.fields.append({first, first + 4, QStringLiteral("Compart%1Size").arg(k)});
    v.fields.append({first + 5, first + 20,
                     QStringLiteral("Compart%1Weight to Compart%1ProductGroup").arg(k)});
  }
  // 147 positions, seven times 21, kept as one field; these compartments have no names of their
  // own for FieldValue to find.
  v.fields.append({841, 987, QStringLiteral("(compartments 6 to 12)")});
  v.fields.append({988, 1050, QString::fromUtf16(kFiller)});
  return v;
}

Layout Account() {
  // One position shorter than Customer and Supplier, 1550 against 1551. The extra AccountNumber
  // puts the columns from AccountType to ContactName ten positions after their counterparts in
  // Customer, for example City at 342 instead of 332.
  return {EntityOf(EntityId::Account).recordType, 1550, Fields({
      {51, 60, u"SupplierNumber"},
      {61, 70, u"CustomerNumber"},
      {71, 80, u"AccountNumber"},
      {81, 81, u"AccountType"},
      {82, 131, u"AccountName"},
      {132, 141, u"ShortName"},
      {142, 241, u"Name1, Name2"},
      {242, 291, u"Address1"},
      {292, 341, u"Address2"},
      {342, 391, u"City"},
      {392, 403, u"State, PostCode"},
      {404, 405, u"Country"},
      {406, 425, u"Phone"},
      {426, 485, u"FaxGroup, EmailGroup"},
      {486, 535, u"ContactName"},
      {536, 615, u"DeliveryIns, EquipmentIns"},
      {616, 616, u"CreditRisk"},
      {617, 622, u"EffectiveDate"},
      {623, 628, u"ExpirationDate"},
      {629, 635, u"LockedOut, LockoutDate"},
      {636, 845, u"LockoutReason to EmergencyContact"},
      {846, 846, u"FreightPaid"},
      {847, 948, u"COTMajor to ContractNumber"},
      {949, 949, u"AdvanceShipNotice"},
      {950, 1008, u"ZoneId to FederalIDNumber"},
      {1009, 1014, u"CustomerPO, POReleaseNumber, NetQuantityBilling, SpecialMessage, PrintRegDoc, "
                   u"IsConsignor"},
      {1015, 1222, u"LastUpdateUser to CompanyRegulatoryNumber"},
      {1223, 1223, u"InheritCustomerProducts"},
      {1224, 1550, kFiller},
  })};
}

Layout Customer() {
  return {EntityOf(EntityId::Customer).recordType, 1551, Fields({
      {51, 60, u"SupplierNumber"},
      {61, 70, u"CustomerNumber"},
      {71, 71, u"CustomerType"},
      {72, 121, u"CustomerName"},
      {122, 131, u"ShortCustomerName"},
      {132, 231, u"CustomerNameLine1, CustomerNameLine2"},
      {232, 281, u"AddressLine1"},
      {282, 331, u"AddressLine2"},
      {332, 381, u"City"},
      {382, 393, u"State, PostCode"},
      {394, 395, u"Country"},
      {396, 415, u"Phone"},
      {416, 475, u"FaxGroup, EmailGroup"},
      {476, 525, u"ContactName"},
      {526, 531, u"EffectiveDate"},
      {532, 537, u"ExpirationDate"},
      {538, 544, u"LockedOut, LockoutDate"},
      {545, 684, u"LockoutReason to UserDataLine5"},
      {685, 685, u"FreightPaid"},
      {686, 797, u"COTMajor to DestinationSPLCCode"},
      {798, 798, u"CreditRisk"},
      {799, 892, u"CreditID to VATNumber"},
      {893, 900, u"ISOLanguage"},
      {901, 930, u"CompanyRegNumber"},
      {931, 932, u"InheritSupProducts, IsConsignor"},
      {933, 1551, kFiller},
  })};
}

Layout Supplier() {
  // Phone comes before Country here, at 384 and 404, while Customer has Country at 394 and Phone
  // at 396, so rows cannot be copied between the two. The last row is a named field up to 1551,
  // not a filler.
  return {EntityOf(EntityId::Supplier).recordType, 1551, Fields({
      {51, 60, u"SupplierNumber"},
      {61, 61, u"SupplierType"},
      {62, 111, u"SupplierName"},
      {112, 121, u"ShortSupplierName"},
      {122, 221, u"SupplierName1, SupplierName2"},
      {222, 271, u"Address1"},
      {272, 321, u"Address2"},
      {322, 371, u"City"},
      {372, 383, u"State, PostCode"},
      {384, 403, u"Phone"},
      {404, 405, u"Country"},
      {406, 465, u"FaxGroup, EmailGroup"},
      {466, 515, u"ContactName"},
      {516, 521, u"EffectiveDate"},
      {522, 527, u"ExpirationDate"},
      {528, 534, u"LockedOut, LockoutDate"},
      {535, 865, u"LockoutReason to VATNumber"},
      {866, 873, u"ISOLanguage"},
      {874, 1551, u"CompanyRegNumber and after"},
  })};
}

// Item slot k (1 to 12) of 51 positions from 359; items 1 to 5 have staging
// columns, 6 to 12 are named by their slot.
void AppendItemSlots(QList<LayoutField>& fields) {
  struct Part { int offset; int width; const char16_t* name; };
  // The widths add up to one slot: 1 + 1 + 1 + 6 + 6 + 36 = 51. Each offset is the sum of the
  // widths before it, so widening a part moves the later offsets, the step of 51 and the rows
  // after the slots. The null name marks the part whose name carries the slot number inside the
  // text instead of at its end.
  constexpr Part kParts[] = {{0, 1, u"Trailer"},    {1, 1, u"Compartment"},     {2, 1, u"FloodGroup"},
                             {3, 6, u"ProductID"},  {9, 6, u"OrderQuantity"},   {15, 36, nullptr}};
  for (int k = 1; k <= 12; ++k) {
    // Slot 2 starts at 410, so its ProductID2 runs from 413 to 418. Slot 6 starts at 614, and
    // there the same part is Item6.ProductID, 617 to 622. Slot 12 ends at 970.
    const int base = 359 + 51 * (k - 1);
    for (const Part& part : kParts) {
      QString name;
      if (part.name == nullptr)
        name = k <= 5 ? QStringLiteral("QuantityRetained%1 to AutoAdjusted%1").arg(k)
                      : QStringLiteral("Item%1.QuantityRetained to AutoAdjusted").arg(k);
      else
        name = k <= 5 ? QString::fromUtf16(part.name) + QString::number(k)
                      : QStringLiteral("Item%1.").arg(k) + QString::fromUtf16(part.name);
      fields.append({base + part.offset, base + part.offset + part.width - 1, name});
    }
  }
}

Layout Delivery() {
  // The RecordType column at 51 is separate from the header field "(record type)" at 1 to 49, and
  // FieldValue tells them apart by the exact name.
  Layout d{EntityOf(EntityId::Delivery).recordType, 2053, Fields({
      {51, 51, u"RecordType"},
      {52, 61, u"SupplierNumber"},
      {62, 71, u"OrderNumber"},
      {72, 78, u"TerminalID"},
      {79, 88, u"CustomerNumber"},
      {89, 98, u"AccountNumber"},
      {99, 108, u"DestinationNumber"},
      {109, 109, u"OrderStatus"},
      {110, 149, u"OrderComments"},
      {150, 155, u"ScheduledDate"},
      {156, 161, u"OrderDate"},
      {162, 165, u"OrderTime"},
      {166, 194, u"PONumber, ReleaseNumber, TotalQuantity"},
      {195, 202, u"DriverNumber"},
      {203, 209, u"CarrierNumber"},
      {210, 219, u"TruckNumber"},
      {220, 229, u"TrailerNum1"},
      {230, 290, u"TrailerNum2 to DestinationCode"},
      {291, 291, u"FloodLoad"},
      {292, 295, u"LoadSeqNumber"},
      {296, 296, u"ProcessedFlag"},
      {297, 310, u"LoadDate, LoadStartTime, LoadStopTime"},
      {311, 334, u"SupplierRackNumber, MorvaneConsignee"},
      {335, 335, u"AdditionalDoc"},
      {336, 355, u"TruckDriver, Seal1, Seal2"},
      {356, 358, u"EnablePreloading, PermiteEnvioOrd"},
  })};
  AppendItemSlots(d.fields);
  // Continues at 971, after the last item slot, up to the record length 2053. The adjoining
  // fillers stay separate fields, so merging them would change the number of values SplitRecord
  // returns. They are appended directly because Fields would add the header a second time.
  constexpr Row kTail[] = {
      {971, 1290, kFiller},   {1291, 1296, kFiller}, {1297, 1320, kFiller}, {1321, 1330, kFiller},
      {1331, 1385, kFiller},  {1386, 1395, kFiller}, {1396, 1398, kFiller}, {1399, 1408, kFiller},
      {1409, 1425, kFiller},  {1426, 1431, kFiller}, {1432, 1441, kFiller}, {1442, 1447, kFiller},
      {1448, 1771, kFiller},  {1772, 1785, kFiller}, {1786, 1835, kFiller}, {1836, 1841, kFiller},
      {1842, 2053, kFiller},
  };
  for (const Row& r : kTail) d.fields.append({r.first, r.last, QString::fromUtf16(r.column)});
  return d;
}

// clang-format on

}  // namespace

const QList<Layout>& RecordLayouts() {
  // LayoutOf picks from this list by index, so the order here and the cases there must change
  // together. The list is built once, by the first call, and stays constant, which keeps
  // references into it valid while the program runs.
  static const QList<Layout> layouts{Carrier(),  Driver(),   Vehicle(), Account(),
                                     Customer(), Supplier(), Delivery()};
  return layouts;
}

const Layout& LayoutOf(EntityId entity) {
  const QList<Layout>& layouts = RecordLayouts();
  switch (entity) {
    case EntityId::Carrier: return layouts[0];
    case EntityId::Driver: return layouts[1];
    case EntityId::Vehicle: return layouts[2];
    case EntityId::Account: return layouts[3];
    case EntityId::Customer: return layouts[4];
    case EntityId::Supplier: return layouts[5];
    case EntityId::Delivery: return layouts[6];
  }
  return layouts[0];  // not reached: every id is listed above
}

const Layout* FindLayout(const QString& recordType) {
  const Entity* entity = ParseEntity(recordType);
  // The name must equal the record type exactly, so any other spelling ParseEntity may accept
  // still gives null here.
  if (!entity || entity->recordType != recordType) return nullptr;
  return &entity->layout();
}

QString RecordTypeOf(const QString& line) {
  // Stops before the action at position 50. «Delivery» + 41 blanks + «D» gives "Delivery"; a line
  // of blanks gives an empty name.
  QString name = line.left(49);
  while (name.endsWith(u' ')) name.chop(1);
  return name;
}

QStringList SplitRecord(const Layout& layout, const QString& line) {
  QStringList values;
  values.reserve(layout.fields.size());
  // Positions count from 1 and mid from 0, so a field at 51 is read from index 50. A line that
  // ends early yields shortened or empty strings, but still one value for each field, so both
  // lists share their indexes. Padding blanks are kept.
  for (const LayoutField& f : layout.fields) values.append(line.mid(f.first - 1, f.width()));
  return values;
}

QString FieldValue(const Layout& layout, const QString& line, const QString& column) {
  for (const LayoutField& f : layout.fields)
    if (f.column == column) return line.mid(f.first - 1, f.width());
  // An unknown column gives a null string. A line too short for the field can give an empty one as
  // well, so an empty result alone does not show that the name is wrong.
  return QString();
}

}  // namespace vyk6::flatfile
