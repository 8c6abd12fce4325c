// "/doctor/patients": the patients the doctor met through appointments, searched here by name or phone,
// each leading to their prescriptions.
import * as React from 'react'
import { Link } from 'react-router'
import { FileTextIcon, PhoneIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { nameQuery, prescriptionsPath } from '../prescriptions/prescriptionRules'
import * as api from './doctorApi'
import { ageLine, searchPatients, type DoctorPatient } from './doctorRules'

export default function DoctorPatientsPage() {
  const [list, setList] = React.useState<DoctorPatient[]>([])
  const [loading, setLoading] = React.useState(true)
  const [search, setSearch] = React.useState('')

  React.useEffect(() => {
    let live = true
    void api.listPatients().then((r) => {
      if (!live) return
      setLoading(false)
      if (r.ok) setList(r.data ?? [])
    })
    return () => {
      live = false
    }
  }, [])

  const shown = searchPatients(list, search)
  return (
    <div className="space-y-6 p-6">
      <PageHeader title="My Patients" line="Patients assigned through your appointments" />
      <Input
        className="max-w-md"
        placeholder="Search patients..."
        aria-label="Search patients"
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      {loading ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">No patients found</p>
      ) : (
        <ul className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
          {shown.map((p) => (
            <li key={p.id} aria-label={p.name} className="space-y-2 rounded-lg border border-border bg-card p-4">
              <p className="font-medium">{p.name}</p>
              <p className="text-sm text-muted-foreground">{ageLine(p)}</p>
              {p.phone && (
                <p className="flex items-center gap-1 text-sm text-muted-foreground">
                  <PhoneIcon className="size-3" /> {p.phone}
                </p>
              )}
              {p.allergies && <p className="text-sm text-red-700 dark:text-red-400">Allergies: {p.allergies}</p>}
              <Button variant="outline" size="sm" asChild>
                <Link to={`${prescriptionsPath('/doctor/patients', p.id)}${nameQuery(p.name)}`}>
                  <FileTextIcon /> Prescriptions
                </Link>
              </Button>
            </li>
          ))}
        </ul>
      )}
    </div>
  )
}
