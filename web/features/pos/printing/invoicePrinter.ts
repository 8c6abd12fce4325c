// Moved to web/ui/print, where the arcade's sessions print from as well.
export * from '@ui/print/invoicePrinter'
