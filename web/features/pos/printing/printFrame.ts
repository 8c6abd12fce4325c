// Moved to web/ui/print, where the repair desk prints from as well.
export * from '@ui/print/printFrame'
