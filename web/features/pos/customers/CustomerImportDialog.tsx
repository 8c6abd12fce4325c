// "Import Customers from Excel / CSV": pick a file, check its rows, send the valid ones.
import * as React from 'react'
import { AlertTriangleIcon, CheckCircle2Icon, DownloadIcon, FileSpreadsheetIcon, UploadIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import { cn } from '@ui/utils'
import { downloadTemplate, readCustomerFile, type ParsedCustomers } from './customerImport'
import { plural } from './customerRules'
import { IMPORT_BATCH_ROWS, type CustomerImportRow, type ImportProgress } from '@core/customers/customersSlice'

const PREVIEW_ROWS = 50

export interface CustomerImportDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  importing: boolean
  /** How far the running import has come; shown when the rows go in more than one request. */
  progress?: ImportProgress | null
  /** Sends the rows; resolves true when they were imported (the dialog then clears itself). */
  onImport: (rows: CustomerImportRow[], fileName: string) => Promise<boolean>
}

interface Picked extends ParsedCustomers {
  fileName: string
}

const grouped = (n: number) => n.toLocaleString('en-US')

/** "Importing 3,000 of 69,663…" for an import of several requests, else "Importing…". */
export function importingLabel(progress: ImportProgress | null | undefined): string {
  if (!progress || progress.total <= IMPORT_BATCH_ROWS) return 'Importing…'
  return `Importing ${grouped(progress.sent)} of ${grouped(progress.total)}…`
}

export function CustomerImportDialog({ open, onOpenChange, importing, progress, onImport }: CustomerImportDialogProps) {
  const [picked, setPicked] = React.useState<Picked | null>(null)
  const [dragging, setDragging] = React.useState(false)
  const input = React.useRef<HTMLInputElement>(null)

  const clear = () => {
    setPicked(null)
    if (input.current) input.current.value = ''
  }

  const changeOpen = (next: boolean) => {
    if (!next) clear()
    onOpenChange(next)
  }

  const take = async (file: File | undefined) => {
    if (!file) return
    const parsed = await readCustomerFile(file)
    setPicked({ ...parsed, fileName: file.name })
  }

  const rows = picked?.rows ?? []
  const issues = picked?.issues ?? []

  const submit = async () => {
    if (!picked || rows.length === 0) return
    if (await onImport(rows, picked.fileName)) clear()
  }

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="sm:max-w-3xl">
        <DialogHeader>
          <DialogTitle>Import Customers from Excel / CSV</DialogTitle>
          <DialogDescription className="sr-only">Choose a spreadsheet of customers to import</DialogDescription>
        </DialogHeader>
        <div className="grid min-w-0 max-h-[65vh] gap-4 overflow-y-auto">
          <div
            role="button"
            tabIndex={0}
            aria-label="Choose a file to import"
            className={cn(
              'flex cursor-pointer flex-col items-center gap-2 rounded-lg border-2 border-dashed border-border p-6 text-center transition-colors hover:bg-accent',
              dragging && 'border-primary bg-accent',
            )}
            onClick={() => input.current?.click()}
            onKeyDown={(e) => {
              if (e.key === 'Enter' || e.key === ' ') input.current?.click()
            }}
            onDragOver={(e) => {
              e.preventDefault()
              setDragging(true)
            }}
            onDragLeave={() => setDragging(false)}
            onDrop={(e) => {
              e.preventDefault()
              setDragging(false)
              void take(e.dataTransfer.files?.[0])
            }}
          >
            <UploadIcon className="size-8 text-muted-foreground" aria-hidden="true" />
            <p className="text-sm font-medium text-foreground">Drop your file here or click to browse</p>
            <p className="text-xs text-muted-foreground">Supports .xlsx, .xls, .csv</p>
          </div>
          <input
            ref={input}
            type="file"
            accept=".xlsx,.xls,.csv"
            className="hidden"
            data-testid="customer-import-file"
            onChange={(e) => void take(e.target.files?.[0])}
          />

          {issues.length > 0 && (
            <div role="alert" className="rounded-md border border-yellow-300 bg-yellow-50 p-3 text-sm text-yellow-900 dark:border-yellow-900 dark:bg-yellow-950/40 dark:text-yellow-200">
              <p className="flex items-center gap-2 font-medium">
                <AlertTriangleIcon className="size-4" aria-hidden="true" />
                {issues.length}
                {` issue${plural(issues.length)}`}
                {' found'}
              </p>
              <ul className="mt-1 list-disc space-y-0.5 pl-6">
                {issues.map((issue, i) => (
                  <li key={i}>{issue}</li>
                ))}
              </ul>
            </div>
          )}

          {rows.length > 0 && picked && (
            <div className="flex items-center justify-between gap-3 rounded-md border border-green-300 bg-green-50 p-3 text-sm text-green-900 dark:border-green-900 dark:bg-green-950/40 dark:text-green-200">
              <p className="flex items-center gap-2">
                <CheckCircle2Icon className="size-4" aria-hidden="true" />
                <span className="font-medium">
                  {grouped(rows.length)}
                  {` customer${plural(rows.length)}`}
                  {' ready to import'}
                </span>
                <span className="text-green-800/80 dark:text-green-300/80">
                  {'from '}
                  {picked.fileName}
                </span>
              </p>
              <Button variant="outline" size="sm" onClick={clear}>
                Clear
              </Button>
            </div>
          )}

          {rows.length > 0 && (
            <div className="min-w-0 rounded-md border border-border">
              <Table>
                <TableHeader>
                  <TableRow>
                    {['#', 'Name', 'Phone', 'Email', 'Address', 'Notes'].map((h) => (
                      <TableHead key={h}>{h}</TableHead>
                    ))}
                  </TableRow>
                </TableHeader>
                <TableBody>
                  {rows.slice(0, PREVIEW_ROWS).map((row, i) => (
                    <TableRow key={i}>
                      <TableCell>{i + 1}</TableCell>
                      <TableCell>{row.name}</TableCell>
                      <TableCell>{row.phone || '—'}</TableCell>
                      <TableCell>{row.email || '—'}</TableCell>
                      <TableCell>{row.address || '—'}</TableCell>
                      <TableCell>{row.notes || '—'}</TableCell>
                    </TableRow>
                  ))}
                </TableBody>
              </Table>
              {rows.length > PREVIEW_ROWS && (
                <p className="border-t border-border px-3 py-2 text-xs text-muted-foreground">
                  Showing first {PREVIEW_ROWS} of {grouped(rows.length)} rows
                </p>
              )}
            </div>
          )}

          <div className="flex items-center justify-between gap-3 rounded-md border border-border bg-muted/40 p-3">
            <div className="flex items-center gap-3">
              <FileSpreadsheetIcon className="size-6 text-green-600" aria-hidden="true" />
              <div>
                <p className="text-sm font-medium text-foreground">Need a template?</p>
                <p className="text-xs text-muted-foreground">Download a sample Excel file with the correct column headers</p>
              </div>
            </div>
            <Button variant="outline" size="sm" onClick={downloadTemplate}>
              <DownloadIcon />
              Download Template
            </Button>
          </div>
        </div>
        {importing && progress && progress.total > IMPORT_BATCH_ROWS && (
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
        )}
        <DialogFooter>
          <Button variant="outline" onClick={() => changeOpen(false)}>
            Cancel
          </Button>
          <Button disabled={importing || rows.length === 0} onClick={submit}>
            {importing ? importingLabel(progress) : `Import ${grouped(rows.length)} Customer${plural(rows.length)}`}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
