// The import dialog of a spreadsheet: pick or drop a file, see its issues and a preview of the rows it
// holds, download a template, send the rows.
import * as React from 'react'
import { AlertTriangleIcon, CheckCircle2Icon, DownloadIcon, FileSpreadsheetIcon, UploadIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import { cn } from '@ui/utils'
import type { ParsedSheet } from './spreadsheet-import'

const PREVIEW_ROWS = 50

export interface PreviewColumn<R> {
  header: string
  cell: (row: R) => string | undefined
}

export interface SpreadsheetImportDialogProps<R> {
  open: boolean
  onOpenChange: (open: boolean) => void
  title: string
  /** What the file holds, for screen readers. */
  description: string
  /** The rows' noun, singular and plural, in lower case ("customer", "customers"). */
  noun: readonly [string, string]
  /** The preview's columns after "#". */
  columns: PreviewColumn<R>[]
  read: (file: File) => Promise<ParsedSheet<R>>
  onDownloadTemplate: () => void
  fileInputTestId: string
  /** Hides the drop zone while rows are ready. */
  hideDropZoneWithRows?: boolean
  /** How many issues are listed (all by default). */
  issuesShown?: number
  importing: boolean
  /** The import button's text while importing. */
  importingLabel?: string
  /** Shown above the buttons while importing (a progress bar). */
  progress?: React.ReactNode
  /**
   * Sends the rows; resolves true when they were imported (the dialog then clears itself). `lines` are the
   * rows' sheet rows, when the reader knows them.
   */
  onImport: (rows: R[], fileName: string, lines?: number[]) => Promise<boolean>
}

interface Picked<R> extends ParsedSheet<R> {
  fileName: string
}

export const grouped = (n: number) => n.toLocaleString('en-US')
const capital = (s: string) => s.charAt(0).toUpperCase() + s.slice(1)

export function SpreadsheetImportDialog<R>(props: SpreadsheetImportDialogProps<R>) {
  const { open, onOpenChange, importing, onImport } = props
  const [picked, setPicked] = React.useState<Picked<R> | null>(null)
  const [dragging, setDragging] = React.useState(false)
  const input = React.useRef<HTMLInputElement>(null)
  const [one, many] = props.noun
  const nounOf = (n: number) => (n === 1 ? one : many)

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
    const parsed = await props.read(file)
    setPicked({ ...parsed, fileName: file.name })
  }

  const rows = picked?.rows ?? []
  const issues = picked?.issues ?? []

  const submit = async () => {
    if (!picked || rows.length === 0) return
    if (await onImport(rows, picked.fileName, picked.lines)) clear()
  }

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="sm:max-w-3xl">
        <DialogHeader>
          <DialogTitle>{props.title}</DialogTitle>
          <DialogDescription className="sr-only">{props.description}</DialogDescription>
        </DialogHeader>
        <div className="grid min-w-0 max-h-[65vh] gap-4 overflow-y-auto">
          {(!props.hideDropZoneWithRows || rows.length === 0) && (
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
          )}
          <input
            ref={input}
            type="file"
            accept=".xlsx,.xls,.csv"
            className="hidden"
            data-testid={props.fileInputTestId}
            onChange={(e) => void take(e.target.files?.[0])}
          />

          {issues.length > 0 && (
            <div role="alert" className="rounded-md border border-yellow-300 bg-yellow-50 p-3 text-sm text-yellow-900 dark:border-yellow-900 dark:bg-yellow-950/40 dark:text-yellow-200">
              <p className="flex items-center gap-2 font-medium">
                <AlertTriangleIcon className="size-4" aria-hidden="true" />
                {`${issues.length} issue${issues.length === 1 ? '' : 's'} found`}
              </p>
              <ul className="mt-1 list-disc space-y-0.5 pl-6">
                {issues.slice(0, props.issuesShown ?? issues.length).map((issue, i) => (
                  <li key={i}>{issue}</li>
                ))}
              </ul>
            </div>
          )}

          {rows.length > 0 && picked && (
            <div className="flex items-center justify-between gap-3 rounded-md border border-green-300 bg-green-50 p-3 text-sm text-green-900 dark:border-green-900 dark:bg-green-950/40 dark:text-green-200">
              <p className="flex items-center gap-2">
                <CheckCircle2Icon className="size-4" aria-hidden="true" />
                <span className="font-medium">{`${grouped(rows.length)} ${nounOf(rows.length)} ready to import`}</span>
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
                    <TableHead>#</TableHead>
                    {props.columns.map((c) => (
                      <TableHead key={c.header}>{c.header}</TableHead>
                    ))}
                  </TableRow>
                </TableHeader>
                <TableBody>
                  {rows.slice(0, PREVIEW_ROWS).map((row, i) => (
                    <TableRow key={i}>
                      <TableCell>{i + 1}</TableCell>
                      {props.columns.map((c) => (
                        <TableCell key={c.header}>{c.cell(row) || '—'}</TableCell>
                      ))}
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
            <Button variant="outline" size="sm" onClick={props.onDownloadTemplate}>
              <DownloadIcon />
              Download Template
            </Button>
          </div>
        </div>
        {importing && props.progress}
        <DialogFooter>
          <Button variant="outline" onClick={() => changeOpen(false)}>
            Cancel
          </Button>
          <Button disabled={importing || rows.length === 0} onClick={submit}>
            {importing ? (props.importingLabel ?? 'Importing…') : `Import ${grouped(rows.length)} ${capital(nounOf(rows.length))}`}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
