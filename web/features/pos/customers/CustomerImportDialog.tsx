// "Import Customers from Excel / CSV": pick a file, check its rows, send the valid ones.
import { SpreadsheetImportDialog, grouped } from '@ui/spreadsheet-import-dialog'
import { downloadTemplate, readCustomerFile } from './customerImport'
import { IMPORT_BATCH_ROWS, type CustomerImportRow, type ImportProgress } from '@core/customers/customersSlice'

export interface CustomerImportDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  importing: boolean
  /** How far the running import has come; shown when the rows go in more than one request. */
  progress?: ImportProgress | null
  /** Sends the rows; resolves true when they were imported (the dialog then clears itself). */
  onImport: (rows: CustomerImportRow[], fileName: string) => Promise<boolean>
}

/** "Importing 3,000 of 69,663…" for an import of several requests, else "Importing…". */
export function importingLabel(progress: ImportProgress | null | undefined): string {
  if (!progress || progress.total <= IMPORT_BATCH_ROWS) return 'Importing…'
  return `Importing ${grouped(progress.sent)} of ${grouped(progress.total)}…`
}

const COLUMNS = [
  { header: 'Name', cell: (r: CustomerImportRow) => r.name },
  { header: 'Phone', cell: (r: CustomerImportRow) => r.phone },
  { header: 'Email', cell: (r: CustomerImportRow) => r.email },
  { header: 'Address', cell: (r: CustomerImportRow) => r.address },
  { header: 'Notes', cell: (r: CustomerImportRow) => r.notes },
]

export function CustomerImportDialog({ open, onOpenChange, importing, progress, onImport }: CustomerImportDialogProps) {
  return (
    <SpreadsheetImportDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Import Customers from Excel / CSV"
      description="Choose a spreadsheet of customers to import"
      noun={['customer', 'customers']}
      columns={COLUMNS}
      read={readCustomerFile}
      onDownloadTemplate={downloadTemplate}
      fileInputTestId="customer-import-file"
      importing={importing}
      importingLabel={importingLabel(progress)}
      progress={
        progress &&
        progress.total > IMPORT_BATCH_ROWS && (
          <div
            role="progressbar"
            aria-label="Import progress"
            aria-valuemin={0}
            aria-valuemax={progress.total}
            aria-valuenow={progress.sent}
            className="h-1.5 overflow-hidden rounded-full bg-muted"
          >
            <div className="h-full bg-primary transition-[width]" style={{ width: `${(100 * progress.sent) / progress.total}%` }} />
          </div>
        )
      }
      onImport={onImport}
    />
  )
}
