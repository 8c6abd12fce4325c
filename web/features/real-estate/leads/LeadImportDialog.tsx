// "Import Leads from Excel / CSV": pick a file, check its rows, send the ready ones.
import { SpreadsheetImportDialog } from '@ui/spreadsheet-import-dialog'
import { downloadLeadTemplate, ISSUES_SHOWN, readLeadFile } from './leadImport'
import type { LeadImportRow } from './leadsSlice'

const COLUMNS = [
  { header: 'Name', cell: (r: LeadImportRow) => r.name },
  { header: 'Phone', cell: (r: LeadImportRow) => r.phone },
  { header: 'Email', cell: (r: LeadImportRow) => r.email },
  { header: 'Source', cell: (r: LeadImportRow) => r.source },
  { header: 'Notes', cell: (r: LeadImportRow) => r.notes },
]

export function LeadImportDialog(props: {
  open: boolean
  onOpenChange: (open: boolean) => void
  importing: boolean
  /** The rows and their sheet rows. */
  onImport: (rows: LeadImportRow[], lines?: number[]) => Promise<boolean>
}) {
  return (
    <SpreadsheetImportDialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title="Import Leads from Excel / CSV"
      description="Choose a spreadsheet of leads to import"
      noun={['lead', 'leads']}
      columns={COLUMNS}
      read={readLeadFile}
      onDownloadTemplate={downloadLeadTemplate}
      fileInputTestId="lead-import-file"
      hideDropZoneWithRows
      issuesShown={ISSUES_SHOWN}
      importing={props.importing}
      onImport={(rows, _fileName, lines) => props.onImport(rows, lines)}
    />
  )
}
