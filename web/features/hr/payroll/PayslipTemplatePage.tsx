// "/admin/payslip-template": the business's payslip template with a live preview on a sample slip. The
// route has no code; the page itself refuses employees without payroll access.
import { LockIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useAppSelector } from '@core/store'
import { DocumentTemplatePage } from '@ui/print/DocumentTemplatePage'
import { buildPayslipHtml, MONTH_NAMES, type PrintableSlip } from './payslipHtml'
import { fetchPayslipTemplate, savePayslipTemplate, selectPayslipTemplate } from './payslipTemplateSlice'

export const SAMPLE_PAYSLIP: PrintableSlip = {
  baseSalary: 100000,
  claimsTotal: 2000,
  lateDeduction: 1500,
  halfDayDeduction: 5000,
  breakDeduction: 500,
  fineDeduction: 1000,
  advanceDeduction: 500,
  workingDays: 22,
  netPay: 95000,
  employee: { name: 'Alex Morgan', email: 'alex.morgan@example.com', employeeId: 'EMP-001' },
}

/** The owner, an employee with an empty code list, or a holder of "manage_payroll". */
export function hasPayrollAccess(user: { role?: string; permissionCodes?: readonly string[] } | null | undefined): boolean {
  if (!user) return false
  return user.role === 'admin' || !user.permissionCodes?.length || user.permissionCodes.includes('manage_payroll')
}

export default function PayslipTemplatePage() {
  const user = useAppSelector(selectUser)
  if (!hasPayrollAccess(user)) {
    return (
      <div className="flex flex-col items-center justify-center gap-2 p-12 text-center">
        <LockIcon className="h-8 w-8 text-muted-foreground" aria-hidden />
        <h1 className="text-lg font-semibold">Access Restricted</h1>
        <p className="text-sm text-muted-foreground">Payslip template management requires payroll access.</p>
      </div>
    )
  }
  return <PayslipTemplateEditor />
}

function PayslipTemplateEditor() {
  const now = new Date()
  const label = `${MONTH_NAMES[now.getMonth()]} ${now.getFullYear()}`
  return (
    <DocumentTemplatePage
      kind="payslip"
      selectTemplate={selectPayslipTemplate}
      fetchTemplate={fetchPayslipTemplate}
      saveTemplate={savePayslipTemplate}
      renderPreview={(working, { businessName, business, symbol }) =>
        buildPayslipHtml(SAMPLE_PAYSLIP, label, businessName, symbol, working, business)
      }
    />
  )
}
