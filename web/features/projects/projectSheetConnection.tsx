// The connector of a project's head: the sheet connection in project mode, by the category's fields.
import type { SheetModuleConfig } from '@ui/sheet-connection'
import { downloadWorkbook, templateWorkbook } from '@ui/spreadsheet-import'
import {
  defaultColumns,
  detectColumns,
  mappingFromStored,
  mappingToSave,
  projectSheetFields,
  type SheetField,
} from './projectSheetFields'

const SALES_SAMPLE: Record<string, string> = {
  incomeDate: '2024-01-15',
  customerName: 'Avery Lindqvist',
  customerOrderNumber: 'CON-001',
  amount: '150.00',
  quantity: '1',
  trackingNumber: 'TRK-123',
  orderNumber: 'ORD-456',
  deliveryDate: '2024-01-20',
  itemCost: '80.00',
  taxAmount: '5.00',
  cardUsed: 'Visa',
  title: 'Sale – Product A',
  employeeName: 'Jordan Reyes',
}

/** The template's sample row: the sales sample, else the date and "100" in the required fields. */
export function sheetTemplateRow(fields: readonly SheetField[]): string[] {
  const sales = fields.some((f) => f.key === 'customerOrderNumber')
  return fields.map((f) => {
    if (sales) return SALES_SAMPLE[f.key] ?? ''
    if (!f.required) return ''
    return f.key === 'incomeDate' ? '2026-06-01' : '100'
  })
}

export function projectSheetConfig(projectId: string, categoryKey: string | undefined, onChanged: () => void): SheetModuleConfig {
  const fields = projectSheetFields(categoryKey)
  return {
    module: 'projects',
    title: 'Project',
    returnTo: '/admin/projects/' + projectId,
    fields,
    noun: 'incomes',
    templateText: 'Download our template with the correct columns already set up',
    tip: 'Tip: Row 1 in your sheet should be headers. Data starts from row 2.',
    mappingNote: (
      <p className="text-xs text-muted-foreground">
        <span className="font-medium">Status values:</span> Use "Received", "Partial", or "Pending" in your sheet. Anything
        else defaults to "Received".
      </p>
    ),
    downloadTemplate: () => {
      const workbook = templateWorkbook('Sales Data', fields.map((f) => f.label), [sheetTemplateRow(fields)])
      workbook.Sheets['Sales Data']['!cols'] = fields.map(() => ({ wch: 22 }))
      downloadWorkbook(workbook, 'google_sheet_template.xlsx')
    },
    project: {
      projectId,
      detect: (rows) => detectColumns(rows, fields),
      defaults: defaultColumns(fields),
      toSave: (mapping) => mappingToSave(mapping, fields),
      fromStored: (stored) => mappingFromStored(stored),
      onChanged,
    },
  }
}
