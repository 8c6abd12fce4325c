// The buttons that narrow a list of requests to one approval status, or show them all.
import { Button } from '@ui/button'

export type ApprovalFilter = 'all' | 'Pending' | 'Approved' | 'Rejected'

const filters: { value: ApprovalFilter; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'Pending', label: 'Pending' },
  { value: 'Approved', label: 'Approved' },
  { value: 'Rejected', label: 'Rejected' },
]

export function ApprovalFilterButtons({ value, onChange }: { value: ApprovalFilter; onChange: (filter: ApprovalFilter) => void }) {
  return (
    <div className="flex flex-wrap gap-2" role="group" aria-label="Status filter">
      {filters.map((f) => (
        <Button key={f.value} size="sm" variant={value === f.value ? 'default' : 'outline'} aria-pressed={value === f.value} onClick={() => onChange(f.value)}>
          {f.label}
        </Button>
      ))}
    </div>
  )
}
