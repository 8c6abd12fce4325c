// Moved to web/core, where every page that prints a sales invoice reads it from.
export * from '@core/invoiceTemplate/invoiceTemplateSlice'
