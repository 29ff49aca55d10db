#pragma once
// The documents of the one-grid GST invoices: the tax invoice of general
// goods (also of the first GST design, whose lines carry their own GST), of
// CMT lines, of a NIL GST bill, and the delivery challan of a goods invoice;
// and the presets each print button of those windows puts on them.

#include "invoices/settings.h"

// Registers the documents and their binding blocks (once).
void Register_Gst_Invoice_Documents();

// The statements the viewer binds for an invoice id.
QString Gst_Invoice_Print_Sql(qint32 id, bool cmtLines);
QString Nil_Gst_Invoice_Print_Sql(qint32 id);
QString Goods_Delivery_Challan_Sql(qint32 id);

// The report key a print choice sends: the NIL GST bill of general goods
// prints on its own document.
QString Gst_Print_Key(const Print_Choice &choice, const Print_Context &context);

// Sets the report request for the invoice and presets the chosen document:
// the company heading, the amount in words of the stored invoice, the
// letterpad or plain heading and, for the invoice, the line of each charge,
// shown only when its amount on screen is not 0.
void Prepare_Gst_Print(const Print_Choice &choice, const Print_Context &context);
