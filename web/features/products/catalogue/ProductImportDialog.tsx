// "Import Products": the template, a file, and the result of sending its rows.
import * as React from 'react'
import { DownloadIcon, FileSpreadsheetIcon, UploadIcon } from 'lucide-react'
import { apiFetch } from '@core/api'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { cn } from '@ui/utils'
import {
  EMPTY_FILE,
  downloadImportTemplate,
  importOutcome,
  outcomeLines,
  readProductFile,
  type ImportOutcome,
} from './productImport'

export interface ProductImportDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  /** Called after an import that created products, so that the list reloads. */
  onImported: () => void
}

export function ProductImportDialog({ open, onOpenChange, onImported }: ProductImportDialogProps) {
  const [file, setFile] = React.useState<File | null>(null)
  const [running, setRunning] = React.useState(false)
  const [outcome, setOutcome] = React.useState<ImportOutcome | null>(null)
  const input = React.useRef<HTMLInputElement>(null)

  const choose = (picked: File | null) => {
    setFile(picked)
    setOutcome(null)
  }

  const run = async () => {
    if (!file || running) return
    setRunning(true)
    try {
      let parsed
      try {
        parsed = await readProductFile(file)
      } catch {
        // Not a spreadsheet: nothing could be read from it.
        parsed = { rows: [], issues: [EMPTY_FILE] }
      }
      if (parsed.rows.length === 0) {
        setOutcome({ success: 0, errors: parsed.issues })
        return
      }
      const res = await apiFetch('/admin/products/import', {
        method: 'POST',
        body: JSON.stringify({ rows: parsed.rows, filename: file.name }),
      })
      const body = await res.json().catch(() => null)
      if (!res.ok) {
        const message = (body as { message?: unknown; error?: unknown } | null)?.error ?? (body as { message?: unknown } | null)?.message
        setOutcome({ success: 0, errors: [...parsed.issues, String(message || 'Import failed')] })
        return
      }
      const result = importOutcome(body, parsed.issues)
      setOutcome(result)
      if (result.success > 0) onImported()
    } catch {
      // No answer: the dialog stays as it was.
    } finally {
      setRunning(false)
    }
  }

  const lines = outcome ? outcomeLines(outcome) : []
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        // The dialog's own close control forgets the file and the result.
        if (!next) choose(null)
        onOpenChange(next)
      }}
    >
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Import Products</DialogTitle>
        </DialogHeader>
        <div className="flex flex-col gap-4">
          <div className="flex items-center justify-between gap-3 rounded-md border border-blue-200 bg-blue-50 p-3 text-blue-900">
            <div>
              <p className="text-sm font-medium">Download Template</p>
              <p className="text-xs text-blue-800">Get the CSV format to fill in</p>
            </div>
            <Button variant="outline" size="sm" onClick={downloadImportTemplate}>
              <DownloadIcon /> Template
            </Button>
          </div>
          <button
            type="button"
            className="flex flex-col items-center gap-2 rounded-md border-2 border-dashed border-border p-6 text-center hover:bg-muted/50"
            onClick={() => input.current?.click()}
          >
            {file ? <FileSpreadsheetIcon className="size-8 text-green-600" /> : <UploadIcon className="size-8 text-muted-foreground" />}
            <span className="text-sm font-medium">{file ? file.name : 'Click to upload file'}</span>
            <span className="text-xs text-muted-foreground">Supports .csv, .xlsx, .xls</span>
          </button>
          <input
            ref={input}
            type="file"
            accept=".csv,.xlsx,.xls"
            className="hidden"
            data-testid="product-import-file"
            onChange={(event) => {
              choose(event.target.files?.[0] ?? null)
              event.target.value = ''
            }}
          />
          {outcome && (
            <div
              role="status"
              className={cn(
                'rounded-md border p-3 text-sm',
                outcome.errors.length === 0
                  ? 'border-green-200 bg-green-50 text-green-800'
                  : 'border-yellow-200 bg-yellow-50 text-yellow-900',
              )}
            >
              <p className="font-medium">{lines[0]}</p>
              {lines.slice(1).map((line) => (
                <p key={line} className="text-xs">
                  {line}
                </p>
              ))}
            </div>
          )}
        </div>
        <DialogFooter>
          {/* "Close" keeps the file and the result for the next opening. */}
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Close
          </Button>
          <Button disabled={!file || running} onClick={() => void run()}>
            {running ? 'Importing...' : 'Import Products'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
